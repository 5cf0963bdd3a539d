/*
 * Drives TransmissionController through a recording transfer. Its reply() and fail() deliver an
 * outcome when the test calls them, and it counts requests and aborts. The Lifecycle fixture
 * shortens the shared timing values so ticks, restores and pauses last milliseconds, restores them
 * in its destructor, and records every status text, finished kind and beep. The tests follow a
 * transmission from start through sending and result back to Idle, and also cover timeouts, late
 * replies and cancellation. They also cover multi-part picture messages and series, which wait in
 * the Between phase until endSeries.
 */
#include "base/timing.h"
#include "service/transmission.h"
#include "support/recording_seams.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelmora;
using pelmora::test::FakeTransfer;

namespace {

using namespace std::chrono_literals;

class Lifecycle : public ::testing::Test
{
protected:
    Lifecycle()
    {
        // timing() is shared by every test, so it is saved here and written back in the destructor
        // to keep the short values from leaking.
        saved = timing();
        timing().replyTick = 5ms;
        // With 20 ticks of 5 ms the timeout comes on the 21st tick, about 105 ms after start.
        timing().timeoutTicks = 20;
        timing().restoreWait = 40ms;
        // restoreWait and partPause are shortened so the delayed steps finish well inside
        // waitIdle's five seconds.
        timing().partPause = 20ms;
        QObject::connect(&controller, &TransmissionController::statusChanged,
                         [this](const QString &s) { statuses.append(s); });
        QObject::connect(&controller, &TransmissionController::finished, [this](MessageKind k) { finished.append(k); });
        QObject::connect(&controller, &TransmissionController::beep, [this] { ++beeps; });
    }
    ~Lifecycle() override { timing() = saved; }

    bool startText()
    {
        // The arguments are the kind, an HTTPS flag (true in the picture test gives an Https
        // request) and a function that builds the list of requests.
        return controller.start(MessageKind::Text, false, [] {
            return QList<ServiceRequest>{{QStringLiteral("http://h/sms/sms.asp"), QStringLiteral("N=1&M=x")}};
        });
    }
    // busy() stays true while a result is shown, so waiting for it to clear also covers the return
    // to Idle.
    bool waitIdle() { return QTest::qWaitFor([this] { return !controller.busy(); }, 5000); }

    Timing saved;
    FakeTransfer transfer;
    // Declared after transfer, so the transfer is built before the controller and destroyed after
    // it.
    TransmissionController controller{transfer};
    QStringList statuses;
    QList<MessageKind> finished;
    int beeps = 0;
};

TEST_F(Lifecycle, ReplyEndsInResultThenIdle)
{
    ASSERT_TRUE(startText());
    ASSERT_EQ(transfer.requests.size(), 1);
    EXPECT_EQ(transfer.requests[0].protocol, HttpTransfer::Protocol::Http);
    EXPECT_FALSE(startText()); // one transmission at a time
    // The reply is handled at once, so the next line already sees the result status.
    transfer.reply(QStringLiteral("01,12,2.01"));
    EXPECT_EQ(controller.status(), QStringLiteral(" Message sent to phone"));
    EXPECT_TRUE(controller.busy()); // the result stays readable
    ASSERT_TRUE(waitIdle());
    // The four statuses in order, then exactly one finished signal and one beep for a successful
    // send.
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending message..."),
                                     QStringLiteral(" Message sent to phone"), QStringLiteral(" Idle")}));
    EXPECT_EQ(finished, QList<MessageKind>{MessageKind::Text});
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(controller.phase(), TransmissionController::Phase::Idle);
    EXPECT_FALSE(controller.failed());
}

TEST_F(Lifecycle, ErrorCodeMarksFailedAndRestoresOnce)
{
    ASSERT_TRUE(startText());
    transfer.reply(QStringLiteral("99,5,2.01"));
    EXPECT_TRUE(controller.failed());
    ASSERT_TRUE(waitIdle());
    // The extra wait shows that no second restore or finished signal follows.
    QTest::qWait(100);
    EXPECT_EQ(finished.size(), 1);
    // mid(2) skips the Connecting and Sending statuses.
    EXPECT_EQ(statuses.mid(2), QStringList({QStringLiteral(" Invalid Username or PIN"), QStringLiteral(" Idle")}));
}

TEST_F(Lifecycle, TransferErrorShowsCodeAndText)
{
    ASSERT_TRUE(startText());
    transfer.fail(1, QStringLiteral("Connection refused"));
    // The status is " Error: ", then the code, a colon and the transfer's text.
    EXPECT_EQ(controller.status(), QStringLiteral(" Error: 1:Connection refused"));
    EXPECT_EQ(transfer.aborts, 1); // still executing: cancelled
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(controller.status(), QStringLiteral(" Idle"));
    // A transfer failure gives no beep.
    EXPECT_EQ(beeps, 0);
}

TEST_F(Lifecycle, TimeoutOnTheTwentyFirstTickThenLateReplyIsStillShown)
{
    ASSERT_TRUE(startText());
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller.status() == QStringLiteral(" No response from server"); }, 5000));
    // A timeout only ends the wait; the request keeps running and can still answer.
    EXPECT_EQ(transfer.aborts, 0); // the request itself is not cancelled
    EXPECT_TRUE(controller.failed());
    ASSERT_TRUE(waitIdle());
    // This reply arrives after the controller is idle; it is still parsed and shown, but finished
    // is not emitted again.
    transfer.reply(QStringLiteral("01,7,2.01"));
    EXPECT_EQ(controller.status(), QStringLiteral(" Message sent to phone"));
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(finished.size(), 1);
    // The late result stays readable, then the line goes back to " Idle".
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller.status() == QStringLiteral(" Idle"); }, 5000));
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(Lifecycle, TimeoutCountsTicks)
{
    // The long interval keeps the real timer from firing while the ticks are driven by hand.
    timing().replyTick = 1000ms; // ticks are driven by hand below
    ASSERT_TRUE(startText());
    // The timer is found by its objectName, "replyTimer".
    auto *replyTimer = controller.findChild<QTimer *>(QStringLiteral("replyTimer"));
    ASSERT_NE(replyTimer, nullptr);
    EXPECT_EQ(replyTimer->interval(), 1000);
    for (int tick = 1; tick <= 20; ++tick)
        QMetaObject::invokeMethod(replyTimer, "timeout", Qt::DirectConnection);
    EXPECT_EQ(controller.ticks(), 20);
    EXPECT_EQ(controller.status(), QStringLiteral(" Sending message..."));
    QMetaObject::invokeMethod(replyTimer, "timeout", Qt::DirectConnection);
    EXPECT_EQ(controller.status(), QStringLiteral(" No response from server"));
    // The 21st tick times out and resets the tick count to 0.
    EXPECT_EQ(controller.ticks(), 0);
}

TEST_F(Lifecycle, CancelAbortsAndRestores)
{
    ASSERT_TRUE(startText());
    controller.cancel();
    EXPECT_EQ(controller.status(), QStringLiteral(" Cancelled."));
    EXPECT_EQ(transfer.aborts, 1);
    ASSERT_TRUE(waitIdle());
    // A cancelled transmission still emits finished once.
    EXPECT_EQ(finished, QList<MessageKind>{MessageKind::Text});
}

TEST_F(Lifecycle, LongReplyIsReadWhole)
{
    ASSERT_TRUE(startText());
    // 2100 trailing blanks do not hide the code at the front.
    const QString reply = QStringLiteral("01,12,2.01") + QString(2100, u' ');
    transfer.reply(reply);
    EXPECT_EQ(controller.status(), QStringLiteral(" Message sent to phone"));
}

TEST_F(Lifecycle, PictureMessagePartsWithPauses)
{
    const QList<ServiceRequest> parts = {{QStringLiteral("u"), QStringLiteral("p1")},
                                         {QStringLiteral("u"), QStringLiteral("p2")},
                                         {QStringLiteral("u"), QStringLiteral("p3")}};
    ASSERT_TRUE(controller.start(MessageKind::PictureMessage, true, [&] { return parts; }));
    EXPECT_EQ(transfer.requests.last().protocol, HttpTransfer::Protocol::Https);
    // Parts are numbered from 1 in the status. After each good reply the next part is sent once
    // partPause has passed, which the test sees as requests growing.
    EXPECT_EQ(controller.status(), QStringLiteral(" Sending part 1 of 3"));
    transfer.reply(QStringLiteral("01,9,2.01"));
    // A part before the last is reported as " part N sent to phone", the last as the whole
    // message.
    EXPECT_EQ(controller.status(), QStringLiteral(" part 1 sent to phone"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfer.requests.size() == 2; }, 5000));
    EXPECT_EQ(transfer.requests[1].data, QStringLiteral("p2"));
    EXPECT_EQ(controller.status(), QStringLiteral(" Sending part 2 of 3"));
    transfer.reply(QStringLiteral("01,8,2.01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfer.requests.size() == 3; }, 5000));
    transfer.reply(QStringLiteral("01,7,2.01"));
    EXPECT_EQ(controller.status(), QStringLiteral(" Picture message sent to phone"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(finished, QList<MessageKind>{MessageKind::PictureMessage});
}

TEST_F(Lifecycle, CancelDuringPartTwoSendsNoPartThree)
{
    const QList<ServiceRequest> parts = {{QStringLiteral("u"), QStringLiteral("p1")},
                                         {QStringLiteral("u"), QStringLiteral("p2")},
                                         {QStringLiteral("u"), QStringLiteral("p3")}};
    ASSERT_TRUE(controller.start(MessageKind::PictureMessage, false, [&] { return parts; }));
    transfer.reply(QStringLiteral("01,9,2.01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfer.requests.size() == 2; }, 5000));
    controller.cancel();
    ASSERT_TRUE(waitIdle());
    // 60 ms is three part pauses, ample time for a pending third part to have been sent.
    QTest::qWait(60);
    EXPECT_EQ(transfer.requests.size(), 2);
}

TEST_F(Lifecycle, ErrorCodeInPartOneStopsTheMessage)
{
    const QList<ServiceRequest> parts = {{QStringLiteral("u"), QStringLiteral("p1")},
                                         {QStringLiteral("u"), QStringLiteral("p2")},
                                         {QStringLiteral("u"), QStringLiteral("p3")}};
    ASSERT_TRUE(controller.start(MessageKind::PictureMessage, false, [&] { return parts; }));
    transfer.reply(QStringLiteral("98,0,2.01"));
    ASSERT_TRUE(waitIdle());
    // An error code in part one ends the message, so parts two and three are never requested.
    EXPECT_EQ(transfer.requests.size(), 1);
}

TEST_F(Lifecycle, ASeriesStaysBusyBetweenItsTransmissionsAndFinishesOnce)
{
    QSignalSpy ready(&controller, &TransmissionController::readyForNext);
    // beginSeries must come before the first start and is refused while a transmission is running.
    ASSERT_TRUE(controller.beginSeries(2));
    ASSERT_TRUE(startText());
    EXPECT_FALSE(controller.beginSeries(2)); // not while busy
    EXPECT_EQ(controller.status(), QStringLiteral(" Sending 1 of 2..."));
    transfer.reply(QStringLiteral("01,12,2.01"));
    // readyForNext marks the end of one transmission of the series; the controller then waits in
    // Between, still busy, and emits no finished yet.
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(controller.phase(), TransmissionController::Phase::Between);
    EXPECT_TRUE(controller.busy());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(controller.status(), QStringLiteral(" Message sent to phone")); // no " Idle" in between

    ASSERT_TRUE(startText());
    EXPECT_EQ(controller.status(), QStringLiteral(" Sending 2 of 2..."));
    transfer.reply(QStringLiteral("01,11,2.01"));
    ASSERT_TRUE(ready.wait(5000));
    // endSeries sets the final status, leaves busy, and emits the one finished signal of the whole
    // series.
    controller.endSeries(QStringLiteral(" Sent to 2 of 2"));
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(controller.status(), QStringLiteral(" Sent to 2 of 2"));
    EXPECT_EQ(finished, QList<MessageKind>{MessageKind::Text});

    // Then a single transmission as ever.
    statuses.clear();
    ASSERT_TRUE(startText());
    transfer.reply(QStringLiteral("01,10,2.01"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statuses.at(1), QStringLiteral(" Sending message..."));
    EXPECT_EQ(statuses.last(), QStringLiteral(" Idle"));
    // A count of 2 shows the single transmission after the series emitted no readyForNext.
    EXPECT_EQ(ready.size(), 2);
}

TEST_F(Lifecycle, CancelBetweenTheTransmissionsOfASeriesOnlyAsksToStop)
{
    QSignalSpy ready(&controller, &TransmissionController::readyForNext);
    QSignalSpy cancelRequested(&controller, &TransmissionController::cancelRequested);
    ASSERT_TRUE(controller.beginSeries(3));
    ASSERT_TRUE(startText());
    transfer.reply(QStringLiteral("01,12,2.01"));
    ASSERT_TRUE(ready.wait(5000));
    // In Between there is no request to abort, so cancel only emits cancelRequested and leaves
    // status and phase as they were.
    controller.cancel();
    EXPECT_EQ(cancelRequested.size(), 1);
    EXPECT_EQ(transfer.aborts, 0);
    EXPECT_EQ(controller.status(), QStringLiteral(" Message sent to phone"));
    EXPECT_EQ(controller.phase(), TransmissionController::Phase::Between);
    // The series ends only when endSeries is called, and that emits finished once.
    controller.endSeries(QStringLiteral(" Sent to 1 of 3"));
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(Lifecycle, APictureMessageOfASeriesSaysWhichRecipientAndWhichPart)
{
    const QList<ServiceRequest> parts = {{QStringLiteral("u"), QStringLiteral("p1")},
                                         {QStringLiteral("u"), QStringLiteral("p2")},
                                         {QStringLiteral("u"), QStringLiteral("p3")}};
    ASSERT_TRUE(controller.beginSeries(2));
    ASSERT_TRUE(controller.start(MessageKind::PictureMessage, false, [&] { return parts; }));
    // In a series the status names both the recipient's place and the part.
    EXPECT_EQ(controller.status(), QStringLiteral(" Sending 1 of 2, part 1 of 3"));
    transfer.reply(QStringLiteral("01,9,2.01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfer.requests.size() == 2; }, 5000));
    EXPECT_EQ(controller.status(), QStringLiteral(" Sending 1 of 2, part 2 of 3"));
}

} // namespace
