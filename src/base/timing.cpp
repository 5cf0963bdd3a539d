/*
 * Holds the one process-wide Timing, built on the first call and shared after.
 */
#include "base/timing.h"

namespace pelmora {

Timing &timing()
{
    static Timing instance;
    return instance;
}

} // namespace pelmora
