#include "base/background_pool.h"

#include <QThreadPool>

namespace pelmora {

namespace {

// Lives as long as Qt's own pool does, and like it waits for its tasks on exit.
Q_GLOBAL_STATIC(QThreadPool, s_backgroundPool)

} // namespace

QThreadPool &backgroundPool()
{
    return *s_backgroundPool;
}

} // namespace pelmora
