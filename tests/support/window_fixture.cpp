/*
 * Polls while processing events until the window's transmission is no longer busy or the time-out
 * passes.
 */
#include "support/window_fixture.h"

#include "service/transmission.h"

namespace pelmora::test {

bool WindowTest::waitIdle(int timeoutMs)
{
    return QTest::qWaitFor([this] { return !window->transmission().busy(); }, timeoutMs);
}

} // namespace pelmora::test
