#include "base/background_pool.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

using namespace pelmora;

// The raster paint engine shares out its fills on Qt's global pool and waits
// for them: a task of ours must leave every one of its threads to the painter.
TEST(BackgroundPool, WorkLeavesQtsGlobalPoolFree)
{
    std::atomic<int> globalBusy{-1};
    QSemaphore running;
    QSemaphore finish;
    backgroundPool().start([&] {
        globalBusy = QThreadPool::globalInstance()->activeThreadCount();
        running.release();
        finish.acquire();
    });
    ASSERT_TRUE(running.tryAcquire(1, 5000));
    EXPECT_EQ(globalBusy, 0);
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
    finish.release();
    backgroundPool().waitForDone();
}
