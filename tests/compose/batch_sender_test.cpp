/*
 * Tests for the batch sender, which sends one message to a list of recipients one at a time
 * through the transmission controller and records each result through the history recorder. The
 * fixture shortens the shared timings and drives a fake transfer by hand, with reply for a server
 * answer and fail for a transfer error. It collects every controller status, the busy flag at each
 * status, and the started, finished and series-ended signals. The tests check sending order, the
 * summary status, going on after a failed recipient, cancelling, a lone recipient acting as a
 * plain send, and a history that cannot be written.
 */
#include "base/timing.h"
#include "compose/batch_sender.h"
#include "history/history_recorder.h"
#include "service/transmission.h"
#include "support/recording_seams.h"
#include "support/temp_folder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace pelmora;
using pelmora::test::FakeTransfer;
using pelmora::test::TempFolder;

namespace {

using namespace std::chrono_literals;

// Builds one request per recipient with the number as the first &-separated field, for example
// "N=4670", which sentNumbers reads back.
QList<ServiceRequest> requestsTo(const QString &number)
{
    return {{QStringLiteral("http://h/sms/sms.asp"), QStringLiteral("N=") + number + QStringLiteral("&UID=u&M=Hi")}};
}

// A batch sender over a real recorder and history, a hand-driven transfer
// and millisecond waits.
class Batch : public ::testing::Test
{
protected:
    Batch()
    {
        // timing() is shared by every test, so it is saved here and put back in the destructor.
        saved = timing();
        // Short values keep each wait in milliseconds. restoreWait is the pause after a result
        // before the next recipient starts.
        timing().replyTick = 5ms;
        timing().timeoutTicks = 40;
        timing().restoreWait = 100ms;
        timing().partPause = 10ms;
        // The busy flag is stored beside each status so a test can prove the controller never goes
        // idle in the middle of a series.
        QObject::connect(&controller, &TransmissionController::statusChanged, [this](const QString &status) {
            statuses << status;
            busyAtStatus << controller.busy();
        });
        QObject::connect(&controller, &TransmissionController::started, [this] { ++started; });
        QObject::connect(&controller, &TransmissionController::finished, [this] { ++finished; });
        // Each seriesEnded carries the sent count and the recipient count. A lone recipient emits
        // none.
        QObject::connect(&sender, &BatchSender::seriesEnded, [this](int sent, int count) { ended << qMakePair(sent, count); });
    }
    ~Batch() override { timing() = saved; }

    // Returns the sender's answer, which is false when a send is already running or the list is
    // empty.
    bool send(const QList<Recipient> &recipients)
    {
        OutgoingMessage message;
        message.kind = SendKind::Text;
        message.text = QStringLiteral("Hi");
        return sender.send(message, recipients, false, requestsTo);
    }
    // Each wait gives up after 5000 ms and then returns false.
    bool waitRequests(qsizetype count) { return QTest::qWaitFor([&] { return transfer.requests.size() >= count; }, 5000); }
    bool waitIdle() { return QTest::qWaitFor([&] { return !controller.busy(); }, 5000); }
    QStringList sentNumbers() const
    {
        QStringList numbers;
        for (const FakeTransfer::Request &request : transfer.requests)
            numbers << request.data.section(u'&', 0, 0);
        return numbers;
    }
    // Oldest first.
    QList<HistoryEntry> history()
    {
        // The store returns the newest entry first, so the list is reversed.
        QList<HistoryEntry> entries = store.entries();
        std::reverse(entries.begin(), entries.end());
        return entries;
    }

    // Members are built in declaration order, so the folder exists before the store, and the
    // transfer before the controller. Each object is built after the objects it takes, down to the
    // sender.
    Timing saved;
    TempFolder folder;
    HistoryStore store{folder.file(QString::fromLatin1(kHistoryFileName))};
    FakeTransfer transfer;
    TransmissionController controller{transfer};
    HistoryRecorder recorder{controller, transfer, store};
    BatchSender sender{controller, recorder};
    QStringList statuses;
    QList<bool> busyAtStatus;
    int started = 0;
    int finished = 0;
    QList<QPair<int, int>> ended;
};

// The second recipient has no name, to check that an empty name is stored as it is.
const QList<Recipient> kThree = {{QStringLiteral("Anna"), QStringLiteral("4670")},
                                 {QString(), QStringLiteral("0702")},
                                 {QStringLiteral("Bo Ek"), QStringLiteral("0703")}};

TEST_F(Batch, ThreeRecipientsGoOneAfterTheOtherAndEndInTheSummary)
{
    ASSERT_TRUE(send(kThree));
    // The first send is still running, so this one is refused.
    EXPECT_FALSE(send(kThree)); // one send at a time
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(waitRequests(k + 1));
        transfer.reply(QStringLiteral("01,%1,2.01").arg(49 - k));
        // The next waits for the result's restore wait.
        EXPECT_EQ(transfer.requests.size(), k + 1);
    }
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sentNumbers(), QStringList({QStringLiteral("N=4670"), QStringLiteral("N=0702"), QStringLiteral("N=0703")}));
    EXPECT_EQ(statuses, QStringList({
                            QStringLiteral(" Connecting..."), QStringLiteral(" Sending 1 of 3..."),
                            QStringLiteral(" Message sent to phone"), QStringLiteral(" Connecting..."),
                            QStringLiteral(" Sending 2 of 3..."), QStringLiteral(" Message sent to phone"),
                            QStringLiteral(" Connecting..."), QStringLiteral(" Sending 3 of 3..."),
                            QStringLiteral(" Message sent to phone"), QStringLiteral(" Sent to 3 of 3"),
                        }));
    // Busy from the first status to the summary: no moment for another send.
    EXPECT_EQ(busyAtStatus, QList<bool>({true, true, true, true, true, true, true, true, true, false}));
    // started fires once per recipient, but finished fires once for the whole series.
    EXPECT_EQ(started, 3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ended, (QList<QPair<int, int>>{{3, 3}}));

    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].message.recipientName, QStringLiteral("Anna"));
    EXPECT_EQ(entries[0].message.recipientNumber, QStringLiteral("4670"));
    EXPECT_EQ(entries[1].message.recipientName, QString());
    EXPECT_EQ(entries[1].message.recipientNumber, QStringLiteral("0702"));
    EXPECT_EQ(entries[2].message.recipientName, QStringLiteral("Bo Ek"));
    EXPECT_EQ(entries[2].result.balance, QStringLiteral("47"));
    for (const HistoryEntry &entry : entries) {
        EXPECT_EQ(entry.message.text, QStringLiteral("Hi"));
        EXPECT_EQ(entry.result.outcome, TransmissionOutcome::Sent);
    }
}

TEST_F(Batch, OneRecipientIsTheSingleSendItAlwaysWas)
{
    // A list of one gives " Sending message..." rather than a count, ends on " Idle" and emits no
    // seriesEnded.
    ASSERT_TRUE(send({kThree.first()}));
    transfer.reply(QStringLiteral("01,49,2.01"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending message..."),
                                     QStringLiteral(" Message sent to phone"), QStringLiteral(" Idle")}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(ended.isEmpty());
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].message.recipientName, QStringLiteral("Anna"));
}

TEST_F(Batch, NobodyToSendToSendsNothing)
{
    // An empty list is refused at once and starts no transfer.
    EXPECT_FALSE(send({}));
    EXPECT_FALSE(controller.busy());
    EXPECT_TRUE(transfer.requests.isEmpty());
}

TEST_F(Batch, ARefusedOrFailedRecipientDoesNotStopTheNext)
{
    QList<Recipient> four = kThree;
    four << Recipient{QString(), QStringLiteral("0704")};
    ASSERT_TRUE(send(four));
    // Code 01 counts as sent, code 96 as refused, and the HTTP 500 as a transfer error. Only the
    // first and last are sent, which gives "Sent to 2 of 4".
    const std::function<void()> ends[] = {
        [&] { transfer.reply(QStringLiteral("01,49,2.01")); },
        [&] { transfer.reply(QStringLiteral("96,49,2.01")); },
        [&] { transfer.fail(500, QStringLiteral("Internal Server Error")); },
        [&] { transfer.reply(QStringLiteral("01,48,2.01")); },
    };
    for (qsizetype k = 0; k < 4; ++k) {
        ASSERT_TRUE(waitRequests(k + 1));
        ends[k]();
    }
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(transfer.requests.size(), 4);
    EXPECT_TRUE(statuses.contains(QStringLiteral(" Invalid recipient number or network")));
    EXPECT_TRUE(statuses.contains(QStringLiteral(" Error: 500:Internal Server Error")));
    EXPECT_EQ(statuses.last(), QStringLiteral(" Sent to 2 of 4"));
    EXPECT_EQ(ended, (QList<QPair<int, int>>{{2, 4}}));
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(entries[1].result.outcome, TransmissionOutcome::Refused);
    EXPECT_EQ(entries[1].result.replyCode, QStringLiteral("96"));
    EXPECT_EQ(entries[2].result.outcome, TransmissionOutcome::TransferError);
    EXPECT_EQ(entries[3].result.outcome, TransmissionOutcome::Sent);
}

TEST_F(Batch, CancelWhileOneIsInFlightStopsTheRest)
{
    ASSERT_TRUE(send(kThree));
    transfer.reply(QStringLiteral("01,49,2.01"));
    ASSERT_TRUE(waitRequests(2));
    // Cancelling during the second request aborts that transfer once. The third recipient is never
    // requested.
    controller.cancel();
    EXPECT_EQ(transfer.aborts, 1);
    ASSERT_TRUE(waitIdle());
    // Waiting three restore waits shows that no late send follows the cancel.
    QTest::qWait(3 * int(timing().restoreWait.count()));
    EXPECT_EQ(transfer.requests.size(), 2);
    EXPECT_EQ(statuses.mid(statuses.size() - 2),
              QStringList({QStringLiteral(" Cancelled."), QStringLiteral(" Sent to 1 of 3")}));
    EXPECT_EQ(finished, 1);
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].result.outcome, TransmissionOutcome::Sent);
    // The aborted recipient still gets a history entry, marked Cancelled.
    EXPECT_EQ(entries[1].result.outcome, TransmissionOutcome::Cancelled);
}

TEST_F(Batch, CancelWhileAResultShowsSendsNoMore)
{
    // The spy marks the first recorded result. The controller then sits in the restore pause
    // before the next recipient.
    QSignalSpy recorded(&recorder, &HistoryRecorder::recorded);
    ASSERT_TRUE(send(kThree));
    transfer.reply(QStringLiteral("01,49,2.01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded.size() == 1; }, 5000));
    ASSERT_EQ(controller.phase(), TransmissionController::Phase::Restoring);
    // A cancel in the pause adds no history entry and ends the series at one of three.
    controller.cancel();
    ASSERT_TRUE(waitIdle());
    QTest::qWait(3 * int(timing().restoreWait.count()));
    EXPECT_EQ(transfer.requests.size(), 1);
    EXPECT_EQ(statuses.last(), QStringLiteral(" Sent to 1 of 3"));
    EXPECT_EQ(ended, (QList<QPair<int, int>>{{1, 3}}));
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].result.outcome, TransmissionOutcome::Sent);
}

TEST_F(Batch, TheNextSendAfterASeriesIsASingleOneAgain)
{
    ASSERT_TRUE(send({kThree[0], kThree[1]}));
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(waitRequests(k + 1));
        transfer.reply(QStringLiteral("01,49,2.01"));
    }
    ASSERT_TRUE(waitIdle());
    // Clearing the statuses leaves only the next send's statuses, which must look like a single
    // send again.
    statuses.clear();
    ASSERT_TRUE(send({kThree[2]}));
    transfer.reply(QStringLiteral("01,47,2.01"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending message..."),
                                     QStringLiteral(" Message sent to phone"), QStringLiteral(" Idle")}));
}

// A history that cannot take the entries: the send goes on, and the summary says so.
TEST_F(Batch, AHistoryNotWrittenShowsInTheSummary)
{
    const QString damaged = folder.file(QStringLiteral("damaged.sqlite"));
    // The file starts with the SQLite header but holds no usable database, so the store cannot
    // take the entries.
    folder.write(QStringLiteral("damaged.sqlite"), QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a'));
    HistoryStore damagedStore(damaged);
    // The sender gets its own transfer and controller, so the fixture's signal handlers see
    // nothing of this run.
    FakeTransfer ownTransfer;
    TransmissionController ownController(ownTransfer);
    HistoryRecorder ownRecorder(ownController, ownTransfer, damagedStore);
    BatchSender ownSender(ownController, ownRecorder);
    OutgoingMessage message;
    // kind is left at its default, unlike the fixture's Text message.
    message.text = QStringLiteral("Hi");
    ASSERT_TRUE(ownSender.send(message, {kThree[0], kThree[1]}, false, requestsTo));
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return ownTransfer.requests.size() == k + 1; }, 5000));
        ownTransfer.reply(QStringLiteral("01,49,2.01"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ownController.busy(); }, 5000));
    // Both recipients are still sent. Only the summary adds the note about the history.
    EXPECT_EQ(ownController.status(), QStringLiteral(" Sent to 2 of 2 (history not written)"));
}

} // namespace
