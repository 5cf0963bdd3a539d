/*
 * Drives the main window's text tab through a window fixture and a FakeTransfer. Each test writes
 * a phone book and a settings file, opens the window, then types, pastes, clicks and feeds replies
 * or failures. It checks the character counter, preview, buttons, request body and status labels.
 * The counter's limit is 160, and a line break counts as two. The prompter and desktop objects
 * record message boxes and beeps, and the OversizedPaste suite runs one paste test over a table of
 * cases.
 */
#include "service/transmission.h"
#include "support/window_fixture.h"
#include "text/text_tab.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// What a screen reader reads as the widget's name, and what it is for.
QString accessibleText(QWidget *widget, QAccessible::Text kind = QAccessible::Name)
{
    // A widget without an accessible interface yields a placeholder string instead of a null
    // dereference, so a failing comparison prints something readable.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<no interface>");
}


// Opens the window once per test and looks up the text tab's widgets by object name, so every test
// starts from the tab's initial text and empty state.
class TextTabTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // This phone book entry supplies the default recipient; the send tests expect its number
        // with the blanks removed, as N=46701234567.
        folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\n");
        // The request URL in the send test is built from this host.
        folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n");
        // Both files are written before the window is opened so they are in place when it is
        // created; the transfer given here receives every request the window makes.
        open(&transfer);
        // The object names are the contract with the tab's UI; a renamed widget makes child fail
        // here for every test.
        text = child<QPlainTextEdit>(QStringLiteral("messageEdit"));
        send = child<QPushButton>(QStringLiteral("sendMessageButton"));
        cancel = child<QPushButton>(QStringLiteral("messageCancelButton"));
        counter = child<QLineEdit>(QStringLiteral("characterCounter"));
    }

    void type(const QString &s)
    {
        // The edit gets focus before the key clicks, matching how a user types into it.
        text->setFocus();
        QTest::keyClicks(text, s);
    }

    // Records each request, lets a test answer with reply or fail, and counts aborts.
    FakeTransfer transfer;
    QPlainTextEdit *text = nullptr;
    QPushButton *send = nullptr;
    QPushButton *cancel = nullptr;
    QLineEdit *counter = nullptr;
};

// The counter still reads 0 even though the edit holds the placeholder text; it is refreshed only
// when the window is activated, as the next test shows.
TEST_F(TextTabTest, InitialState)
{
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Your Message here ...\n"));
    EXPECT_EQ(counter->text(), QStringLiteral("0 characters in message (160)"));
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("flashCheckBox"))->isChecked());
}

TEST_F(TextTabTest, ActivationSelectsAllAndRefreshesPreviewAndCounter)
{
    showAndActivate();
    EXPECT_EQ(text->textCursor().selectedText().size(), text->toPlainText().size());
    EXPECT_TRUE(text->hasFocus());
    // The placeholder has 21 visible characters plus a line break counted as two: 21 + 2 = 23.
    EXPECT_EQ(counter->text(), QStringLiteral("23 characters in message (160)")); // the line break counts two
    EXPECT_EQ(child<QLabel>(QStringLiteral("messagePreview"))->text(), QStringLiteral("Your Message here ...\n"));
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(TextTabTest, CounterPreviewAndSendButtonFollowTheText)
{
    text->clear();
    // An empty edit disables sending.
    EXPECT_FALSE(send->isEnabled());
    type(QStringLiteral("Hello"));
    QTest::keyClick(text, Qt::Key_Return);
    type(QStringLiteral("world"));
    // "Hello" and "world" give 10 letters, and the break counts 2, for 12.
    EXPECT_EQ(counter->text(), QStringLiteral("12 characters in message (160)"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("messagePreview"))->text(), QStringLiteral("Hello\nworld"));
    EXPECT_TRUE(send->isEnabled());
    // The clear button empties the edit, the preview and the counter, and disables sending, all in
    // one click.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("clearMessageButton")), Qt::LeftButton);
    EXPECT_EQ(text->toPlainText(), QString());
    EXPECT_EQ(child<QLabel>(QStringLiteral("messagePreview"))->text(), QString());
    EXPECT_EQ(counter->text(), QStringLiteral("0 characters in message (160)"));
    EXPECT_FALSE(send->isEnabled());
}

TEST_F(TextTabTest, TheLimitHoldsForTypingAndPasting)
{
    text->clear();
    type(QString(159, u'a'));
    // The "b" becomes the 160th character; the "c" would be the 161st and is refused, while the
    // text typed before it stays.
    type(QStringLiteral("bc"));
    EXPECT_EQ(text->toPlainText(), QString(159, u'a') + u'b');
    EXPECT_EQ(counter->text(), QStringLiteral("160 characters in message (160)"));

    // A line break counts two, so it does not fit in the last place.
    text->clear();
    type(QString(159, u'a'));
    // After 159 characters a break would take places 160 and 161, so the Return key is dropped.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(text->toPlainText(), QString(159, u'a'));

    text->clear();
    type(QStringLiteral("start "));
    QGuiApplication::clipboard()->setText(QString(300, u'x'));
    text->paste();
    // "start " takes 6 places, so only 154 of the 300 pasted characters fit.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("start ") + QString(154, u'x'));
}

// One row of the paste table; name becomes the generated test's name.
struct PasteCase
{
    const char *name;
    int before;         // characters in the box before the paste, all "a"
    const char *pasted; // repeated to fill `repeat` characters
    int repeat;
    bool editMenu;      // through Edit > Paste instead of Ctrl+V
    int kept;           // characters of the paste that stay
    int counted;        // the text's length as counted then
};

class OversizedPaste : public TextTabTest, public ::testing::WithParamInterface<PasteCase>
{
};

// The paste is cut once to what fits; Ctrl+Z gives back the text before it,
// Ctrl+Shift+Z the cut paste again, without a complaint from Qt.
TEST_P(OversizedPaste, KeepsWhatFitsAndUndoesInOneStep)
{
    const PasteCase &c = GetParam();
    QStringList warnings;
    // A lambda without captures is needed to convert to QtMessageHandler, so the handler reaches
    // this test's list through a static pointer set just before installation.
    static QStringList *sink = nullptr;
    sink = &warnings;
    // Catches every Qt warning raised during the paste, undo and redo; the previous handler is put
    // back before the list is checked.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        sink->append(m);
    });

    text->clear();
    text->setFocus();
    // The text before the paste is inserted directly, so it is one edit that undo can separate
    // from the paste.
    text->insertPlainText(QString(c.before, u'a'));
    const QString before = text->toPlainText();
    QString pasted;
    // The pattern is repeated and cut to exactly repeat characters; for example, "abc\r\n" is
    // repeated 60 times to give 300.
    while (pasted.size() < c.repeat)
        pasted += QString::fromLatin1(c.pasted);
    pasted.truncate(c.repeat);
    QGuiApplication::clipboard()->setText(pasted);
    // Both paste paths must apply the same cut.
    if (c.editMenu)
        child<QAction>(QStringLiteral("pasteAction"))->trigger();
    else
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QString inBox = pasted;
    // The box stores a CR LF as one newline, so kept is measured in the converted text. For
    // "abc\r\n", each "abc\n" is 4 characters counted 5, so 32 lines give 128 characters counted
    // 160.
    inBox.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString kept = before + inBox.left(c.kept);
    EXPECT_EQ(text->toPlainText(), kept);
    // The static counting function must agree with the counter shown below it.
    EXPECT_EQ(TextTab::countedLength(text->toPlainText()), c.counted);
    EXPECT_EQ(counter->text(), QString::number(c.counted) + QStringLiteral(" characters in message (160)"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("messagePreview"))->text(), kept);

    // A single undo removes the whole cut paste, which shows that the cut and the insert form one
    // undo step.
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), before);
    EXPECT_EQ(child<QLabel>(QStringLiteral("messagePreview"))->text(), before);
    // Redo must bring back the cut paste, not the full clipboard text.
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text->toPlainText(), kept);
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), before);

    // The handler is restored before the assertion, so later test output goes to the previous
    // handler.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, QStringList());
}

// The name lambda turns each row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Pastes, OversizedPaste,
    ::testing::Values(PasteCase{"QuarterMillionIntoAnEmptyBox", 0, "x", 256000, false, 160, 160},
                      PasteCase{"QuarterMillionAfterText", 6, "x", 256000, false, 154, 160},
                      PasteCase{"ThroughTheEditMenu", 6, "x", 256000, true, 154, 160},
                      // After 158 and "x", the line break would be the 160th and 161st: the paste stops there.
                      PasteCase{"ALineBreakThatDoesNotFit", 158, "x\ny", 3, false, 1, 159},
                      // 40 lines of "ab" and a break count 4 each: 160 exactly.
                      PasteCase{"LinesOfTwoLettersCountFour", 0, "ab\n", 300, false, 120, 160},
                      // A CR LF from another system's clipboard is one break, counted two.
                      PasteCase{"CrLfIsOneLineBreak", 0, "abc\r\n", 300, false, 128, 160}),
    [](const ::testing::TestParamInfo<PasteCase> &row) { return std::string(row.param.name); });

// Typed tags and ampersands must reach the preview and the screen reader unchanged.
TEST_F(TextTabTest, TheTextIsShownAndReadAsTypedNeverAsMarkup)
{
    text->clear();
    type(QStringLiteral("Meet <b>5</b> pm & bring <i>it</i>"));
    auto *preview = child<QLabel>(QStringLiteral("messagePreview"));
    // A plain-text format keeps a QLabel from rendering the tags as rich text.
    EXPECT_EQ(preview->textFormat(), Qt::PlainText);
    EXPECT_EQ(preview->text(), QStringLiteral("Meet <b>5</b> pm & bring <i>it</i>"));
    EXPECT_EQ(accessibleText(preview), QStringLiteral("Meet <b>5</b> pm & bring <i>it</i>"));
    EXPECT_EQ(accessibleText(preview, QAccessible::Description), QStringLiteral("Message preview"));
}

// The labels' names follow the shown text, so a screen reader reads the
// status and the balance, and hears of each change (Qt raises NameChanged
// when a name is set; the offscreen platform has no accessibility bridge to
// watch that event with).
TEST_F(TextTabTest, AScreenReaderReadsTheStatusAndTheBalanceAsShown)
{
    auto *status = child<QLabel>(QStringLiteral("statusLabel"));
    auto *balance = child<QLabel>(QStringLiteral("balanceLabel"));
    // Status texts begin with a blank, and the accessible name keeps it.
    EXPECT_EQ(accessibleText(status), QStringLiteral(" Idle"));
    EXPECT_EQ(accessibleText(status, QAccessible::Description), QStringLiteral("Send status"));
    EXPECT_EQ(accessibleText(balance, QAccessible::Description), QStringLiteral("Balance"));

    // Sending with the default recipient and the placeholder text starts a request whose answer
    // comes from transfer.reply.
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(accessibleText(status), QStringLiteral(" Sending message..."));
    // For this reply the test expects a sent status and a balance of 12.
    transfer.reply(QStringLiteral("01,12,2.01"));
    EXPECT_EQ(accessibleText(status), QStringLiteral(" Message sent to phone"));
    EXPECT_EQ(status->accessibleName(), status->text());
    EXPECT_EQ(accessibleText(balance), QStringLiteral(" You have 12 message left to send"));
    EXPECT_EQ(balance->accessibleName(), balance->text());
    // Once the window is idle again, the status falls back to " Idle".
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(accessibleText(status), QStringLiteral(" Idle"));

    // A balance check can be started directly on the window; this reply must read as an account
    // that is fine but has no messages left.
    window->checkBalance();
    transfer.reply(QStringLiteral("81,0,2.01"));
    EXPECT_EQ(accessibleText(status), QStringLiteral(" Account OK"));
    EXPECT_EQ(accessibleText(balance), QStringLiteral(" No messages left"));
}

TEST_F(TextTabTest, AServersErrorTextIsShownAsPlainText)
{
    QTest::mouseClick(send, Qt::LeftButton);
    // The status is built as " Error: ", then the code, a colon and the server's text unchanged,
    // which must stay literal rather than rendered.
    transfer.fail(502, QStringLiteral("<b>Bad</b> & gateway"));
    auto *status = child<QLabel>(QStringLiteral("statusLabel"));
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->status(), QStringLiteral(" Error: 502:<b>Bad</b> & gateway"));
    EXPECT_EQ(accessibleText(status), QStringLiteral(" Error: 502:<b>Bad</b> & gateway"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("balanceLabel"))->textFormat(), Qt::PlainText);
}

TEST_F(TextTabTest, SendWithoutRecipientShowsTheMessageAndChangesNothing)
{
    // An empty recipient makes the send stop before any request is made.
    child<QComboBox>(QStringLiteral("messageRecipientBox"))->setEditText(QString());
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Recipient"));
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("No Recipient!"));
    // No request is sent, cancel stays disabled and the status stays idle.
    EXPECT_TRUE(transfer.requests.isEmpty());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
}

TEST_F(TextTabTest, SendBuildsTheRequestAndRunsTheLifecycle)
{
    text->clear();
    // The body must percent-encode "%", blanks, "&", "=", "+" and "#". A line break becomes a
    // backslash and "n", and a typed backslash becomes "/": "a\b=c+d#" turns into
    // "a/b%3Dc%2Bd%23".
    type(QStringLiteral("50% off & more"));
    QTest::keyClick(text, Qt::Key_Return);
    type(QStringLiteral("a\\b=c+d#"));
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(transfer.requests.size(), 1);
    EXPECT_EQ(transfer.requests[0].url, QStringLiteral("http://sms.example/sms/sms.asp"));
    EXPECT_EQ(transfer.requests[0].data,
              QStringLiteral("N=46701234567&UID=&O=0000000000&PW=&VER=2.01&M=50%25%20off%20%26%20more\\na/b%3Dc%2Bd%23"));
    EXPECT_EQ(window->status(), QStringLiteral(" Sending message..."));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());

    // Editing meanwhile does not re-enable the send button, nor can another send start.
    type(QStringLiteral("!"));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(child<QAction>(QStringLiteral("checkBalanceAction"))->isEnabled());
    // Calling the window directly must not start a second request while one is running.
    window->checkBalance();
    EXPECT_EQ(transfer.requests.size(), 1);

    transfer.reply(QStringLiteral("01,12,2.01"));
    EXPECT_EQ(window->status(), QStringLiteral(" Message sent to phone"));
    // A successful send beeps once.
    EXPECT_EQ(desktop.beeps, 1);
    auto *balance = child<QLabel>(QStringLiteral("balanceLabel"));
    EXPECT_EQ(balance->text(), QStringLiteral(" You have 12 message left to send"));
    EXPECT_FALSE(balance->isHidden());
    EXPECT_EQ(window->height(), 457);
    EXPECT_EQ(child<QLabel>(QStringLiteral("statusLabel"))->y() + window->menuBar()->sizeHint().height(), 395);
    // After the idle wait, send and check balance are enabled again and cancel is disabled.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(child<QAction>(QStringLiteral("checkBalanceAction"))->isEnabled());
}

TEST_F(TextTabTest, FlashAndAPlusTypedRecipient)
{
    // In the expected data, flash shows up as a backslash before the text. A typed recipient loses
    // its plus sign and blanks, giving the same N value as the phone book entry.
    child<QCheckBox>(QStringLiteral("flashCheckBox"))->setChecked(true);
    text->clear();
    type(QStringLiteral("Hi"));
    auto *recipient = child<QComboBox>(QStringLiteral("messageRecipientBox"));
    recipient->setEditText(QStringLiteral("+46 70 123 45 67"));
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(transfer.requests.size(), 1);
    EXPECT_EQ(transfer.requests[0].data, QStringLiteral("N=46701234567&UID=&O=0000000000&PW=&VER=2.01&M=\\Hi"));
}

TEST_F(TextTabTest, BalanceCheckFromAnotherTabUsesTheTextTabsButtons)
{
    child<QTabWidget>(QStringLiteral("messageTabs"))->setCurrentIndex(1);
    text->clear();
    child<QAction>(QStringLiteral("checkBalanceAction"))->trigger();
    ASSERT_EQ(transfer.requests.size(), 1);
    // A balance query carries N=? and no message.
    EXPECT_EQ(transfer.requests[0].data, QStringLiteral("UID=&PW=&VER=2.01&N=?"));
    EXPECT_EQ(window->status(), QStringLiteral(" Checking balance..."));
    EXPECT_TRUE(cancel->isEnabled());
    // The text tab's cancel button serves a balance check started from another tab; the ringtone
    // tab's stays disabled.
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("ringtoneCancelButton"))->isEnabled());
    transfer.reply(QStringLiteral("81,5,2.01"));
    EXPECT_EQ(window->status(), QStringLiteral(" Account OK"));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(send->isEnabled()); // enabled by the restore step though the text is empty
    EXPECT_FALSE(cancel->isEnabled());
}

TEST_F(TextTabTest, NewerVersionNoticeEnablesUpdate)
{
    QTest::mouseClick(send, Qt::LeftButton);
    // The reply names version 2.10 while requests send VER=2.01. The test expects the update
    // notice, the Update action enabled, and a balance of 0 shown in red.
    transfer.reply(QStringLiteral("01,0,2.10"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Pelmora"));
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("New updated version can be downloaded!\r\nSelect File Update Pelmora"));
    EXPECT_TRUE(child<QAction>(QStringLiteral("updateAction"))->isEnabled());
    EXPECT_EQ(child<QLabel>(QStringLiteral("balanceLabel"))->text(), QStringLiteral(" No messages left"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("balanceLabel"))->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(TextTabTest, CancelRestoresTheButtons)
{
    QTest::mouseClick(send, Qt::LeftButton);
    // Cancel aborts the running transfer once and shows " Cancelled." at once; the buttons come
    // back only after the idle wait.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(window->status(), QStringLiteral(" Cancelled."));
    EXPECT_EQ(transfer.aborts, 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
}

} // namespace
