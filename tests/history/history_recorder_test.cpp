/*
 * Drives HistoryRecorder over a FakeTransfer that each test answers by hand, and checks that a
 * send it starts becomes one HistoryEntry in a HistoryStore on a temporary file. The Recorder
 * fixture shortens the process-wide timing() and wires recorder, controller, transfer and store
 * together. It collects every recorded signal with its write flag and the controller status at
 * that moment. Tests start a send, feed a reply, a failure or nothing into the transfer, wait for
 * the signal, then read the store back.
 */
#include "base/timing.h"
#include "history/history_recorder.h"
#include "service/transmission.h"
#include "support/recording_seams.h"
#include "support/temp_folder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelmora;
using pelmora::test::FakeTransfer;
using pelmora::test::TempFolder;

namespace {

using namespace std::chrono_literals;

// The number appears only in the N= field of the query, so a stored number that matches it shows
// the recorder took the number that was sent rather than the one typed into the message.
ServiceRequest requestTo(const QString &number)
{
    return {QStringLiteral("http://h/sms/sms.asp"), QStringLiteral("N=") + number + QStringLiteral("&UID=u&M=x")};
}

// The text is always "Hello" and the kind defaults to Text; callers pass an empty name where the
// recipient has none.
OutgoingMessage textTo(const QString &name, const QString &number, SendKind kind = SendKind::Text)
{
    OutgoingMessage message;
    message.kind = kind;
    message.recipientName = name;
    message.recipientNumber = number;
    message.text = QStringLiteral("Hello");
    return message;
}

// A recorder over a hand-driven transfer, with millisecond waits.
class Recorder : public ::testing::Test
{
protected:
    // timing() is shared by the whole process, so it is copied into saved before being shortened
    // and put back in the destructor; otherwise later tests would run with these waits.
    // restoreWait of 200 ms is long next to the 5 ms reply tick, so a test can still see the
    // controller busy when the entry arrives.
    Recorder()
    {
        saved = timing();
        timing().replyTick = 5ms;
        timing().timeoutTicks = 4;
        timing().restoreWait = 200ms;
        timing().partPause = 10ms;
        // Connected before any test body runs so no signal is missed; the three lists grow
        // together, one element per signal.
        QObject::connect(&recorder, &HistoryRecorder::recorded, [this](const HistoryEntry &entry, bool written) {
            recorded << entry;
            writes << written;
            // The result still shows when the entry is made.
            statusesWhenRecorded << controller.status();
        });
    }
    ~Recorder() override { timing() = saved; }

    // Goes through the recorder rather than the controller so the send is recorded; the factory
    // returns parts identical requests, one per part, all to sentNumber. Returns false when start
    // refuses, as while another transmission runs.
    bool send(const OutgoingMessage &message, const QString &sentNumber, int parts = 1)
    {
        return recorder.start(message, false, [sentNumber, parts] {
            return QList<ServiceRequest>(parts, requestTo(sentNumber));
        });
    }
    // Spins the event loop until count signals have arrived, up to 5 s; the fake transfer and the
    // controller's timers only move while events are processed.
    bool waitRecorded(qsizetype count = 1)
    {
        return QTest::qWaitFor([&] { return recorded.size() >= count; }, 5000);
    }

    // Declaration order is construction order: folder before store, transfer before controller,
    // and all three before recorder, which is built over them; destruction runs in reverse, so
    // recorder goes first.
    Timing saved;
    TempFolder folder;
    HistoryStore store{folder.file(QString::fromLatin1(kHistoryFileName))};
    FakeTransfer transfer;
    TransmissionController controller{transfer};
    HistoryRecorder recorder{controller, transfer, store};
    QList<HistoryEntry> recorded;
    QList<bool> writes;
    QStringList statusesWhenRecorded;
};

// The message holds "0046 70-123" while "4670123" is sent, so the stored number shows which one is
// kept. The reply "01,49,2.01" must give reply code "01" and balance "49".
TEST_F(Recorder, ASentMessageIsRecordedWithTheNumberAsSentBeforeTheRestoreWait)
{
    ASSERT_TRUE(send(textTo(QStringLiteral("Anna"), QStringLiteral("0046 70-123")), QStringLiteral("4670123")));
    transfer.reply(QStringLiteral("01,49,2.01"));
    ASSERT_TRUE(waitRecorded());
    // busy() still true with a 200 ms restoreWait shows the entry was written before the
    // controller's restore step ended.
    EXPECT_TRUE(controller.busy()); // recorded before the restore step
    EXPECT_EQ(statusesWhenRecorded, QStringList{QStringLiteral(" Message sent to phone")});
    ASSERT_EQ(writes, QList<bool>{true});

    const QList<HistoryEntry> entries = store.entries();
    ASSERT_EQ(entries.size(), 1);
    const HistoryEntry &entry = entries.first();
    EXPECT_EQ(entry.id, recorded.first().id);
    EXPECT_EQ(entry.message.recipientName, QStringLiteral("Anna"));
    EXPECT_EQ(entry.message.recipientNumber, QStringLiteral("4670123"));
    EXPECT_EQ(entry.message.text, QStringLiteral("Hello"));
    EXPECT_EQ(entry.result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(entry.result.status, QStringLiteral(" Message sent to phone"));
    EXPECT_EQ(entry.result.replyCode, QStringLiteral("01"));
    EXPECT_EQ(entry.result.balance, QStringLiteral("49"));
    // The entry time is taken in UTC when it is recorded, so it lies within a few seconds of now.
    EXPECT_LE(qAbs(entry.time.secsTo(QDateTime::currentDateTimeUtc())), 5);
}

// One way a single-part send can end: end acts on the fake transfer or the controller right after
// start, and the remaining fields are what the stored result must then hold.
struct EndCase
{
    const char *name;
    std::function<void(FakeTransfer &, TransmissionController &)> end;
    TransmissionOutcome outcome;
    const char *status;
    const char *replyCode; // nullptr: no reply
    const char *transferError;
};

class HowItEnded : public Recorder, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(HowItEnded, IsRecordedAsItEnded)
{
    const EndCase &c = GetParam();
    ASSERT_TRUE(send(textTo(QString(), QStringLiteral("4670")), QStringLiteral("4670")));
    c.end(transfer, controller);
    ASSERT_TRUE(waitRecorded());
    // A short extra wait gives a duplicate signal time to arrive before the count is checked.
    QTest::qWait(20);
    ASSERT_EQ(recorded.size(), 1); // once
    const HistoryEntry entry = store.entries().value(0);
    EXPECT_EQ(entry.result.outcome, c.outcome) << outcomeName(entry.result.outcome).toStdString();
    EXPECT_EQ(entry.result.status, QString::fromUtf8(c.status));
    // An empty replyCode, as in unknownReply, means a reply came whose code is empty, which
    // differs from nullptr, no reply at all.
    EXPECT_EQ(entry.result.replied, c.replyCode != nullptr);
    if (c.replyCode) {
        EXPECT_EQ(entry.result.replyCode, QString::fromLatin1(c.replyCode));
    }
    EXPECT_EQ(entry.result.transferError, QString::fromLatin1(c.transferError));
}

// Each test is named after its row's name. wrongPin is refused with the server's text and code 99;
// unknownReply cannot be parsed; 81, the code the balance test receives, is unknown for a message;
// httpError becomes TransferError carrying status and reason; timeOut does nothing, so the
// controller's timeout ends it; cancel cancels the controller directly.
INSTANTIATE_TEST_SUITE_P(
    Ends, HowItEnded,
    ::testing::Values(
        EndCase{"wrongPin", [](FakeTransfer &fake, TransmissionController &) { fake.reply(QStringLiteral("99,0,2.01")); },
                TransmissionOutcome::Refused, " Invalid Username or PIN", "99", ""},
        EndCase{"unknownReply", [](FakeTransfer &fake, TransmissionController &) { fake.reply(QStringLiteral("garbage")); },
                TransmissionOutcome::Refused, " Unknown responsecode from server", "", ""},
        EndCase{"queryCodeForAMessage",
                [](FakeTransfer &fake, TransmissionController &) { fake.reply(QStringLiteral("81,5,2.01")); },
                TransmissionOutcome::Refused, " Unknown responsecode from server", "81", ""},
        EndCase{"httpError",
                [](FakeTransfer &fake, TransmissionController &) {
                    fake.fail(500, QStringLiteral("Internal Server Error"));
                },
                TransmissionOutcome::TransferError, " Error: 500:Internal Server Error", nullptr,
                "500:Internal Server Error"},
        EndCase{"timeOut", [](FakeTransfer &, TransmissionController &) {}, TransmissionOutcome::NoResponse,
                " No response from server", nullptr, ""},
        EndCase{"cancel", [](FakeTransfer &, TransmissionController &controlled) { controlled.cancel(); },
                TransmissionOutcome::Cancelled, " Cancelled.", nullptr, ""}),
    [](const auto &row) { return std::string(row.param.name); });

// With no reply the entry is first recorded as NoResponse; the reply "01,7,2.01" that follows
// replaces that same entry's result, so there is still one entry, now Sent with balance "7".
TEST_F(Recorder, AReplyAfterTheTimeOutUpdatesTheEntry)
{
    ASSERT_TRUE(send(textTo(QString(), QStringLiteral("4670")), QStringLiteral("4670")));
    ASSERT_TRUE(waitRecorded());
    EXPECT_EQ(store.entries().value(0).result.outcome, TransmissionOutcome::NoResponse);
    transfer.reply(QStringLiteral("01,7,2.01"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store.entries().value(0).result.outcome == TransmissionOutcome::Sent; }, 2000));
    const HistoryEntry entry = store.entries().value(0);
    EXPECT_EQ(entry.result.status, QStringLiteral(" Message sent to phone"));
    EXPECT_EQ(entry.result.balance, QStringLiteral("7"));
    EXPECT_EQ(store.entries().size(), 1);
}

// Each part is answered only once its request shows in transfer.requests, and nothing may be
// recorded before the third reply.
TEST_F(Recorder, APictureMessageIsOneEntryAfterItsThirdPart)
{
    OutgoingMessage message = textTo(QStringLiteral("Anna"), QStringLiteral("4670"), SendKind::PictureMessage);
    ASSERT_TRUE(send(message, QStringLiteral("4670"), 3));
    for (int part = 0; part < 3; ++part) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return transfer.requests.size() == part + 1; }, 2000));
        EXPECT_TRUE(recorded.isEmpty());
        // 49 - part gives 49, 48 and 47 for parts 0, 1 and 2, so the recorded balance "47" comes
        // from the last reply.
        transfer.reply(QStringLiteral("01,%1,2.01").arg(49 - part));
    }
    ASSERT_TRUE(waitRecorded());
    EXPECT_EQ(recorded.first().result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(recorded.first().result.status, QStringLiteral(" Picture message sent to phone"));
    EXPECT_EQ(recorded.first().result.balance, QStringLiteral("47"));
}

// The middle part gets an unparsable reply, yet the third part is still sent; the entry keeps the
// picture status text while its outcome is Refused.
TEST_F(Recorder, APictureMessageWithAnUnconfirmedPartIsNotSent)
{
    ASSERT_TRUE(send(textTo(QString(), QStringLiteral("4670"), SendKind::PictureMessage), QStringLiteral("4670"), 3));
    for (const char *reply : {"01,49,2.01", "garbage", "01,47,2.01"}) {
        const qsizetype sent = transfer.requests.size();
        transfer.reply(QString::fromLatin1(reply));
        // No request follows the last reply, so only the first two replies wait for the next
        // request to show.
        if (QString::fromLatin1(reply) != u"01,47,2.01") {
            ASSERT_TRUE(QTest::qWaitFor([&] { return transfer.requests.size() == sent + 1; }, 2000));
        }
    }
    ASSERT_TRUE(waitRecorded());
    EXPECT_EQ(recorded.first().result.status, QStringLiteral(" Picture message sent to phone"));
    EXPECT_EQ(recorded.first().result.outcome, TransmissionOutcome::Refused);
}

// Started on the controller directly as a Balance query; after 30 ms neither the recorder's signal
// nor the store has seen it.
TEST_F(Recorder, ABalanceQueryIsNotRecorded)
{
    controller.start(MessageKind::Balance, false, [] { return QList<ServiceRequest>{requestTo(QStringLiteral("?"))}; });
    transfer.reply(QStringLiteral("81,50,2.01"));
    QTest::qWait(30);
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_TRUE(store.entries().isEmpty());
}

// While the first send runs, a second start returns false and sends nothing, so only number "1" is
// recorded.
TEST_F(Recorder, OneTransmissionAtATime)
{
    ASSERT_TRUE(send(textTo(QString(), QStringLiteral("1")), QStringLiteral("1")));
    EXPECT_FALSE(send(textTo(QString(), QStringLiteral("2")), QStringLiteral("2")));
    transfer.reply(QStringLiteral("01,1,2.01"));
    ASSERT_TRUE(waitRecorded());
    QTest::qWait(20);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.first().message.recipientNumber, QStringLiteral("1"));
}

// 2048 bytes of 'x' are no database, so nothing can be written; the send must still go out, report
// written as false, keep its status and leave the file byte for byte.
TEST_F(Recorder, ADamagedHistoryLeavesTheSendAsItIs)
{
    folder.write(QString::fromLatin1(kHistoryFileName), QByteArray(2048, 'x'));
    ASSERT_TRUE(send(textTo(QString(), QStringLiteral("4670")), QStringLiteral("4670")));
    ASSERT_EQ(transfer.requests.size(), 1);
    transfer.reply(QStringLiteral("01,49,2.01"));
    ASSERT_TRUE(waitRecorded());
    EXPECT_EQ(writes, QList<bool>{false});
    EXPECT_EQ(recorded.first().result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(controller.status(), QStringLiteral(" Message sent to phone"));
    EXPECT_FALSE(store.errorText().isEmpty());
    EXPECT_EQ(folder.read(QString::fromLatin1(kHistoryFileName)), QByteArray(2048, 'x'));
}

// Without the history module the send goes as with an unusable file: the
// entry is reported not written, and the reason names the module.
TEST(RecorderWithoutTheHistoryModule, SendsAndReportsTheEntryNotWritten)
{
    // Not a fixture, so the timing is saved and restored by hand here.
    const Timing saved = timing();
    timing().replyTick = 5ms;
    timing().restoreWait = 50ms;
    TempFolder folder;
    // The folder is new and empty, so no library exists at this path and loading it fails.
    const QString module = folder.file(QStringLiteral("libpelmora_history.so"));
    HistoryStore store(folder.file(QString::fromLatin1(kHistoryFileName)), module);
    FakeTransfer transfer;
    TransmissionController controller(transfer);
    HistoryRecorder recorder(controller, transfer, store);
    QList<bool> writes;
    QObject::connect(&recorder, &HistoryRecorder::recorded,
                     [&writes](const HistoryEntry &, bool written) { writes << written; });

    ASSERT_TRUE(recorder.start(textTo(QString(), QStringLiteral("4670")), false,
                               [] { return QList<ServiceRequest>{requestTo(QStringLiteral("4670"))}; }));
    ASSERT_EQ(transfer.requests.size(), 1);
    transfer.reply(QStringLiteral("01,49,2.01"));
    // The write flag is all the signal reports; the reason, naming the module path, is read from
    // store.errorText().
    EXPECT_TRUE(QTest::qWaitFor([&writes] { return !writes.isEmpty(); }, 5000));
    EXPECT_EQ(writes, QList<bool>{false});
    EXPECT_EQ(controller.status(), QStringLiteral(" Message sent to phone"));
    EXPECT_TRUE(store.errorText().contains(module)) << store.errorText().toStdString();
    EXPECT_FALSE(folder.exists(QString::fromLatin1(kHistoryFileName)));
    // Waits for the restore step to end before the locals go out of scope.
    EXPECT_TRUE(QTest::qWaitFor([&controller] { return !controller.busy(); }, 5000));
    timing() = saved;
}

} // namespace
