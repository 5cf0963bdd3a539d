/*
 * Drives the real main window end to end against a local gateway process. Each test starts the
 * gateway, writes an account and a two-entry phone book, opens the window, types a
 * semicolon-separated recipient list into a tab and clicks send. Slots on the transmission
 * controller record every status text, what the status label's accessible name then reads and
 * whether sending is locked, and they count finished signals. After waitIdle, the gateway's JSON
 * log shows what reached the service and the history file shows the entries made per recipient.
 * Together with the recorded statuses, these pin down order, cancellation and refusal.
 */
#include "account/account_file.h"
#include "history/history_store.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Stored in the phone book as "name | number"; the gateway receives this number with its blanks
// removed, as 46701234567.
constexpr auto kAnna = "Anna | 46 70 1234567";
// Reaches the gateway as 4687654321.
constexpr auto kBo = "Bo Ek | 46 8 7654321";

// The real window sends one message to several recipients through the local
// messaging service; what each got is read from the service's log and the
// history file.
class SeveralRecipients : public WindowTest
{
protected:
    // Must run first in each test, because the slots it connects are what fill statuses,
    // announced, locked and finished.
    void prepare(const GatewayProcess &gateway)
    {
        // An ASSERT in a void helper only leaves prepare, so the test body still runs after a
        // failure here and may report further failures.
        ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
        pointAt(gateway);
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"),
                                                  QStringLiteral("1234")));
        // Two CR LF terminated lines, so Anna and Bo Ek are known entries.
        folder.write(QStringLiteral("phone.dat"), QByteArray(kAnna) + "\r\n" + kBo + "\r\n");
        open();
        TransmissionController &transmission = window->transmission();
        // Runs during each statusChanged, so announced and locked capture the window's state at
        // the moment each status is set, not after the whole send ends.
        QObject::connect(&transmission, &TransmissionController::statusChanged, [this](const QString &status) {
            statuses << status;
            // What a screen reader is told: the status line's name, changed with the text.
            announced << QAccessible::queryAccessibleInterface(child<QLabel>(QStringLiteral("statusLabel")))
                             ->text(QAccessible::Name);
            locked << sendLocked();
        });
        // A send to several recipients must emit finished once in total, not once per recipient.
        QObject::connect(&transmission, &TransmissionController::finished, [this] { ++finished; });
    }

    // Every send button and Check Balance off, the message tab's Cancel on.
    bool sendLocked() const
    {
        // True only when all three send buttons and the Check Balance action are disabled and the
        // message tab's Cancel is enabled; if any one differs, the result is false.
        const QStringList sends = {QStringLiteral("sendMessageButton"), QStringLiteral("sendRingtoneButton"),
                                   QStringLiteral("sendPictureButton")};
        return std::none_of(sends.begin(), sends.end(),
                            [this](const QString &name) { return child<QPushButton>(name)->isEnabled(); })
            && child<QPushButton>(QStringLiteral("messageCancelButton"))->isEnabled()
            && !window->findChild<QAction *>(QStringLiteral("checkBalanceAction"))->isEnabled();
    }

    void typeRecipients(const char *boxName, const QString &text)
    {
        // The recipient box is an editable combo box, so keys go to its line edit; selecting all
        // first makes the typed text replace whatever was there.
        QLineEdit *line = child<QComboBox>(QString::fromLatin1(boxName))->lineEdit();
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    void sendText(const QString &recipients, const QString &text)
    {
        typeRecipients("messageRecipientBox", recipients);
        // The body is set directly; only the recipients go in by keystrokes.
        child<QPlainTextEdit>(QStringLiteral("messageEdit"))->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    }

    // Oldest first.
    QList<HistoryEntry> history() const
    {
        // Reversing the store's entries puts the first recipient sent at index 0.
        QList<HistoryEntry> entries = HistoryStore(folder.file(QString::fromLatin1(kHistoryFileName))).entries();
        std::reverse(entries.begin(), entries.end());
        return entries;
    }

    static QStringList field(const QList<QJsonObject> &log, const char *key)
    {
        QStringList values;
        // A missing key reads as an empty string, so a log entry without the field still keeps its
        // place in the list.
        for (const QJsonObject &entry : log)
            values << entry.value(QLatin1String(key)).toString();
        return values;
    }

    QStringList statuses;
    QStringList announced;
    QList<bool> locked;
    int finished = 0;
};

TEST_F(SeveralRecipients, EachOfThreeGetsTheMessageAndHasAnEntry)
{
    GatewayProcess gateway;
    prepare(gateway);
    // Three recipients: a phone book entry, a bare number padded with blanks, then another entry;
    // the middle one reaches the gateway trimmed.
    sendText(QString::fromLatin1(kAnna) + QStringLiteral("; 0701111111 ;") + QString::fromLatin1(kBo),
             QStringLiteral("Dinner at 8?"));
    ASSERT_TRUE(waitIdle());

    const QList<QJsonObject> log = gateway.log();
    EXPECT_EQ(field(log, "recipient"),
              QStringList({QStringLiteral("46701234567"), QStringLiteral("0701111111"), QStringLiteral("4687654321")}));
    EXPECT_EQ(field(log, "text"), QStringList(3, QStringLiteral("Dinner at 8?")));

    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].message.recipientName, QStringLiteral("Anna"));
    // A bare number is recorded with an empty name.
    EXPECT_EQ(entries[1].message.recipientName, QString());
    EXPECT_EQ(entries[1].message.recipientNumber, QStringLiteral("0701111111"));
    EXPECT_EQ(entries[2].message.recipientName, QStringLiteral("Bo Ek"));
    for (const HistoryEntry &entry : entries)
        EXPECT_EQ(entry.result.outcome, TransmissionOutcome::Sent);

    // Each recipient gets its own "Sending k of n..." status, and no " Idle" appears between them.
    for (const char *sending : {" Sending 1 of 3...", " Sending 2 of 3...", " Sending 3 of 3..."})
        EXPECT_TRUE(statuses.contains(QString::fromLatin1(sending))) << sending;
    EXPECT_FALSE(statuses.contains(QStringLiteral(" Idle")));
    // The summary counts delivered recipients over all recipients.
    EXPECT_EQ(statuses.last(), QStringLiteral(" Sent to 3 of 3"));
    EXPECT_EQ(window->status(), QStringLiteral(" Sent to 3 of 3"));
    // The status label's accessible name follows every status, so a screen reader is told each
    // one.
    EXPECT_EQ(announced, statuses);
    // Locked at every status, the summary's included, and restored once after it.
    EXPECT_EQ(locked, QList<bool>(statuses.size(), true));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(sendLocked());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("sendMessageButton"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("messageCancelButton"))->isEnabled());
    // Each reply lowers the reported balance by one, and the first reply reports 49, so three
    // sends leave 47.
    EXPECT_EQ(child<QLabel>(QStringLiteral("balanceLabel"))->text(), QStringLiteral(" You have 47 message left to send"));
}

TEST_F(SeveralRecipients, CancelAfterTheFirstSendsToNobodyElse)
{
    GatewayProcess gateway;
    prepare(gateway);
    // The user's click while the first result shows.
    QObject::connect(&window->transmission(), &TransmissionController::statusChanged, window.get(),
                     [this](const QString &status) {
                         if (status == QLatin1String(" Message sent to phone"))
                             QTimer::singleShot(0, window.get(), [this] {
                                 QTest::mouseClick(child<QPushButton>(QStringLiteral("messageCancelButton")),
                                                   Qt::LeftButton);
                             });
                     });
    sendText(QStringLiteral("0701111111;0702222222;0703333333"), QStringLiteral("hello"));
    ASSERT_TRUE(waitIdle());
    // Waiting three restore waits past idle gives any later send time to reach the gateway log, so
    // its absence shows that it never started.
    QTest::qWait(3 * int(timing().restoreWait.count()));

    EXPECT_EQ(field(gateway.log(), "recipient"), QStringList{QStringLiteral("0701111111")});
    EXPECT_EQ(statuses.last(), QStringLiteral(" Sent to 1 of 3"));
    EXPECT_FALSE(statuses.contains(QStringLiteral(" Sending 2 of 3...")));
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("sendMessageButton"))->isEnabled());
}

TEST_F(SeveralRecipients, CancelWhileTheSecondIsUnderWayStopsTheRest)
{
    GatewayOptions options;
    options.fault = QStringLiteral("delay");
    // With the gateway told to delay by 300 ms, the second send is still in progress when the
    // queued click on Cancel arrives.
    options.delayMs = 300;
    GatewayProcess gateway(options);
    prepare(gateway);
    QObject::connect(&window->transmission(), &TransmissionController::statusChanged, window.get(),
                     [this](const QString &status) {
                         if (status == QLatin1String(" Sending 2 of 3..."))
                             QTimer::singleShot(0, window.get(), [this] {
                                 QTest::mouseClick(child<QPushButton>(QStringLiteral("messageCancelButton")),
                                                   Qt::LeftButton);
                             });
                     });
    sendText(QStringLiteral("0701111111;0702222222;0703333333"), QStringLiteral("hello"));
    ASSERT_TRUE(waitIdle());

    // Cancelling shows " Cancelled." for the send in progress, then the summary, which counts only
    // the first send.
    EXPECT_EQ(statuses.mid(statuses.size() - 2), QStringList({QStringLiteral(" Cancelled."), QStringLiteral(" Sent to 1 of 3")}));
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].result.outcome, TransmissionOutcome::Sent);
    // The interrupted recipient still gets a history entry, marked Cancelled; the third recipient
    // gets none.
    EXPECT_EQ(entries[1].result.outcome, TransmissionOutcome::Cancelled);
    EXPECT_EQ(entries[1].message.recipientNumber, QStringLiteral("0702222222"));
    // The service took the second before it was cancelled; the third never went.
    EXPECT_FALSE(field(gateway.log(), "recipient").contains(QStringLiteral("0703333333")));
}

TEST_F(SeveralRecipients, ARefusedSecondDoesNotStopTheThird)
{
    GatewayProcess gateway;
    prepare(gateway);
    // No digit in the second: the service refuses it (96).
    sendText(QString::fromLatin1(kAnna) + QStringLiteral(";nobody;0703333333"), QStringLiteral("hello"));
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(field(gateway.log(), "recipient"), QStringList({QStringLiteral("46701234567"), QStringLiteral("0703333333")}));
    // The third send must start after the refusal status, so a refused recipient does not end the
    // sequence.
    const qsizetype refused = statuses.indexOf(QStringLiteral(" Invalid recipient number or network"));
    ASSERT_GE(refused, 0);
    EXPECT_GT(statuses.indexOf(QStringLiteral(" Sending 3 of 3..."), refused), refused);
    EXPECT_EQ(statuses.last(), QStringLiteral(" Sent to 2 of 3"));
    const QList<HistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(entries[1].result.outcome, TransmissionOutcome::Refused);
    EXPECT_EQ(entries[1].result.replyCode, QStringLiteral("96"));
    EXPECT_EQ(entries[2].result.outcome, TransmissionOutcome::Sent);
}

TEST_F(SeveralRecipients, OneRecipientWithASeparatorIsAnOrdinarySend)
{
    GatewayProcess gateway;
    prepare(gateway);
    // Blanks and a trailing separator leave one recipient, which takes the single-send path: plain
    // statuses ending in " Idle", with no "k of n" count.
    sendText(QStringLiteral(" 0701111111 ; "), QStringLiteral("hello"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending message..."),
                                     QStringLiteral(" Message sent to phone"), QStringLiteral(" Idle")}));
    EXPECT_EQ(field(gateway.log(), "recipient"), QStringList{QStringLiteral("0701111111")});
}

TEST_F(SeveralRecipients, OnlySeparatorsAreNoRecipient)
{
    GatewayProcess gateway;
    prepare(gateway);
    sendText(QStringLiteral(" ; ;"), QStringLiteral("hello"));
    // Nothing is left after splitting, so the window shows one critical "No Recipient!" message
    // and starts no transmission.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Recipient"));
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("No Recipient!"));
    EXPECT_FALSE(window->transmission().busy());
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(SeveralRecipients, TheRingtoneAndPictureTabsSendToEach)
{
    GatewayProcess gateway;
    prepare(gateway);
    typeRecipients("ringtoneRecipientBox", QString::fromLatin1(kAnna) + QStringLiteral(";") + QString::fromLatin1(kBo));
    child<QPlainTextEdit>(QStringLiteral("ringtoneEdit"))->setPlainText(QStringLiteral("Tune:d=4,o=5,b=63:c,8d"));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("convertRingtoneButton")), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendRingtoneButton")), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(statuses.contains(QStringLiteral(" Sending 2 of 2...")));
    EXPECT_EQ(window->status(), QStringLiteral(" Sent to 2 of 2"));

    // The picture chosen by the next click is the file listed in prompter.files.
    prompter.files = {QStringLiteral(PELMORA_FIXTURES_DIR "/picture/slope.nol")};
    QTest::mouseClick(child<QPushButton>(QStringLiteral("choosePictureButton")), Qt::LeftButton);
    // The test waits up to 5 s for the picture send button to become enabled before clicking it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(QStringLiteral("sendPictureButton"))->isEnabled(); },
                                5000));
    // With the group graphic option chosen, the gateway logs these two sends with kind "group".
    QTest::mouseClick(child<QRadioButton>(QStringLiteral("groupGraphicOption")), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendPictureButton")), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(window->status(), QStringLiteral(" Sent to 2 of 2"));

    const QList<QJsonObject> log = gateway.log();
    // The log order is the ringtone to Anna, the ringtone to Bo, then the picture to each of them
    // in the same order.
    EXPECT_EQ(field(log, "kind"), QStringList({QStringLiteral("ringtone"), QStringLiteral("ringtone"),
                                               QStringLiteral("group"), QStringLiteral("group")}));
    EXPECT_EQ(field(log, "recipient"), QStringList({QStringLiteral("46701234567"), QStringLiteral("4687654321"),
                                                    QStringLiteral("46701234567"), QStringLiteral("4687654321")}));
    EXPECT_EQ(history().size(), 4);
}

} // namespace
