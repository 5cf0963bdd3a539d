/*
 * Drives the main window against a local gateway process and checks what the history store holds
 * after each kind of send. The WindowHistory fixture writes the account, phone book and operator
 * files into the test folder, then opens the window. It also collects every status the
 * transmission controller emits and reopens the history file on each read. Each test starts its
 * own gateway, calls prepare, clicks the window's buttons and waits for the controller to go idle.
 * It then compares history entries, the gateway log and the collected statuses.
 */
#include "account/account_file.h"
#include "history/history_store.h"
#include "picture/picture_file.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Prefixes the path with the fixtures folder fixed at build time by PELMORA_FIXTURES_DIR, so
// "picture/slope.nol" resolves inside that folder.
QString fixture(const char *relative)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/") + QString::fromLatin1(relative);
}

// The real window sends through the local messaging service; what it
// recorded is read back from the history file.
class WindowHistory : public WindowTest
{
protected:
    // Must run before any sending, because the account, phone book and operator files are written
    // before open so they are in place when the window opens. The default pin is one this gateway
    // accepts; the failed-send test passes 9999 to make it refuse.
    void prepare(const GatewayProcess &gateway, const QString &pin = QStringLiteral("1234"))
    {
        ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
        pointAt(gateway);
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"), pin));
        // One phone book entry; the history later records its number with the spaces dropped, 46
        // 70 1234567 becoming 46701234567.
        folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\n");
        // Two operator lines; the first name is quoted because it holds a comma.
        folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\nTele2,24007\r\n");
        open();
        // Connected after open, so statuses holds only what the controller reports from here on,
        // in emission order.
        QObject::connect(&window->transmission(), &TransmissionController::statusChanged,
                         [this](const QString &status) { statuses << status; });
    }

    // Clicks send without waiting; callers wait themselves with waitIdle or waitForStatus.
    void sendText(const QString &text)
    {
        auto *box = child<QPlainTextEdit>(QStringLiteral("messageEdit"));
        box->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    }

    bool sendAndWaitIdle(const char *sendButton)
    {
        QTest::mouseClick(child<QPushButton>(QString::fromLatin1(sendButton)), Qt::LeftButton);
        return waitIdle();
    }

    // A new store is built on each call, so each call reads what is on disk at that moment.
    QList<HistoryEntry> history() const
    {
        HistoryStore store(folder.file(QString::fromLatin1(kHistoryFileName)));
        return store.entries();
    }

    // Every status text emitted since prepare, oldest first.
    QStringList statuses;
};

TEST_F(WindowHistory, EveryTabsSendIsRecordedWithWhatWentOut)
{
    GatewayProcess gateway;
    prepare(gateway);

    sendText(QStringLiteral("Dinner at 8?"));
    ASSERT_TRUE(waitIdle());

    child<QPlainTextEdit>(QStringLiteral("ringtoneEdit"))->setPlainText(QStringLiteral("Tune:d=4,o=5,b=63:c,8d"));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("convertRingtoneButton")), Qt::LeftButton);
    // What is recorded is the ringtone as converted, not what the box holds later.
    child<QPlainTextEdit>(QStringLiteral("ringtoneEdit"))->setPlainText(QStringLiteral("edited afterwards"));
    ASSERT_TRUE(sendAndWaitIdle("sendRingtoneButton"));

    // Queues the file the window's picture prompt will receive when the choose button is clicked.
    prompter.files = {fixture("picture/slope.nol")};
    QTest::mouseClick(child<QPushButton>(QStringLiteral("choosePictureButton")), Qt::LeftButton);
    // Waits up to 5000 ms for the picture send button to become enabled before choosing the group
    // option and sending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(QStringLiteral("sendPictureButton"))->isEnabled(); },
                                5000));
    QTest::mouseClick(child<QRadioButton>(QStringLiteral("groupGraphicOption")), Qt::LeftButton);
    ASSERT_TRUE(sendAndWaitIdle("sendPictureButton"));
    // One gateway log entry per send, three in all.
    ASSERT_EQ(gateway.log().size(), 3);

    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 3);
    // Entries come back newest first: the group picture, sent last, is at index 0 and the text,
    // sent first, at index 2.
    const HistoryEntry &group = entries[0];
    const HistoryEntry &ringtone = entries[1];
    const HistoryEntry &text = entries[2];

    EXPECT_EQ(text.message.kind, SendKind::Text);
    EXPECT_EQ(text.message.recipientName, QStringLiteral("Anna"));
    EXPECT_EQ(text.message.recipientNumber, QStringLiteral("46701234567"));
    EXPECT_EQ(text.message.text, QStringLiteral("Dinner at 8?"));
    EXPECT_EQ(text.result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(text.result.status, QStringLiteral(" Message sent to phone"));
    EXPECT_EQ(text.result.replyCode, QStringLiteral("01"));
    // Balance after the first send; the ringtone's entry, sent next, shows 48.
    EXPECT_EQ(text.result.balance, QStringLiteral("49"));

    EXPECT_EQ(ringtone.message.kind, SendKind::Ringtone);
    EXPECT_EQ(ringtone.message.ringtoneTitle, QStringLiteral("Tune"));
    EXPECT_EQ(ringtone.message.rtttl, QStringLiteral("Tune:d=4,o=5,b=63:c,8d"));
    EXPECT_EQ(ringtone.result.status, QStringLiteral(" Ringtone sent to phone"));
    EXPECT_EQ(ringtone.result.balance, QStringLiteral("48"));

    EXPECT_EQ(group.message.kind, SendKind::GroupGraphic);
    EXPECT_EQ(group.message.recipientName, QStringLiteral("Anna"));
    EXPECT_EQ(group.result.status, QStringLiteral(" Picture sent to phone"));
    // The picture as a 72 x 14 image: black where x == 5y, and the last column.
    const QImage picture = group.message.picture;
    ASSERT_EQ(picture.size(), QSize(72, 14));
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ(qGray(picture.pixel(x, y)) < 128, x == 5 * y || x == 71) << x << "," << y;
    }
}

TEST_F(WindowHistory, AFailedSendIsRecordedAsFailed)
{
    GatewayProcess gateway;
    // A PIN this gateway refuses.
    prepare(gateway, QStringLiteral("9999"));
    sendText(QStringLiteral("hello"));
    ASSERT_TRUE(waitIdle());
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].result.outcome, TransmissionOutcome::Refused);
    EXPECT_EQ(entries[0].result.status, QStringLiteral(" Invalid Username or PIN"));
    EXPECT_EQ(entries[0].result.replyCode, QStringLiteral("99"));
    // The refused attempt is still recorded, although the gateway log shows nothing was delivered.
    EXPECT_TRUE(gateway.log().isEmpty());
}

TEST_F(WindowHistory, ATransferErrorIsRecordedWithTheError)
{
    GatewayOptions options;
    // Makes the gateway answer with HTTP 500, so the entry carries the status code and reason as
    // transferError and replied is false.
    options.fault = QStringLiteral("http500");
    GatewayProcess gateway(options);
    prepare(gateway);
    sendText(QStringLiteral("hello"));
    ASSERT_TRUE(waitIdle());
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].result.outcome, TransmissionOutcome::TransferError);
    EXPECT_EQ(entries[0].result.transferError, QStringLiteral("500:Internal Server Error"));
    EXPECT_FALSE(entries[0].result.replied);
}

TEST_F(WindowHistory, ADamagedHistoryLeavesSendingIntactAndTheStatusSaysSo)
{
    GatewayProcess gateway;
    // Starts with the 16-byte SQLite header followed by 4000 filler bytes, so the file looks like
    // a database only by its header.
    const QByteArray damaged = QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a');
    folder.write(QString::fromLatin1(kHistoryFileName), damaged);
    prepare(gateway);
    sendText(QStringLiteral("still goes"));
    ASSERT_TRUE(waitIdle());
    // The list is compared whole and in order, so any extra or missing status fails the test.
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending message..."),
                                     QStringLiteral(" Message sent to phone"), QStringLiteral(" Idle")}));
    ASSERT_EQ(gateway.log().size(), 1);
    EXPECT_EQ(gateway.log()[0].value(u"text").toString(), QStringLiteral("still goes"));
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("sendMessageButton"))->isEnabled());
    // The damaged file must be left byte for byte as written, and no message is passed to the
    // prompter.
    EXPECT_EQ(folder.read(QString::fromLatin1(kHistoryFileName)), damaged);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(WindowHistory, TheStatusLineSaysWhenTheHistoryWasNotWritten)
{
    GatewayProcess gateway;
    // 3000 plain bytes with no database header stand in place of the history file.
    folder.write(QString::fromLatin1(kHistoryFileName), QByteArray(3000, 'x'));
    prepare(gateway);
    sendText(QStringLiteral("hello"));
    // The note is appended to the sent status; once the controller is done the status returns to
    // Idle.
    EXPECT_TRUE(waitForStatus(QStringLiteral(" Message sent to phone (history not written)")));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
}

TEST_F(WindowHistory, NothingIsRecordedWhenNothingIsSent)
{
    GatewayProcess gateway;
    prepare(gateway);
    // A balance check is not a send, so it must add no history entry.
    window->checkBalance();
    ASSERT_TRUE(waitIdle());
    // No recipient: refused before anything goes out.
    child<QComboBox>(QStringLiteral("messageRecipientBox"))->setEditText(QString());
    sendText(QStringLiteral("hello"));
    EXPECT_FALSE(window->transmission().busy());
    // With nothing sent the history file is never created, not even empty.
    EXPECT_FALSE(QFile::exists(folder.file(QString::fromLatin1(kHistoryFileName))));
}

} // namespace
