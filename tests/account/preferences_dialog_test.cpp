/*
 * Drives the preferences dialog through the main-window fixture. It opens the dialog from the
 * settings action, reads captions, accessible names and loaded values, and presses OK or Cancel.
 * Validation rows check the message and focus each missing input gives. Check rows run a local
 * gateway process with a chosen fault and compare the dialog's status line, what reaches user.dat
 * and pelmora.ini, and what the window keeps in memory. Other tests cover keys and program edits
 * during a check, the sender length rule, saving an unchanged account without a check, a late
 * reply, a refused check through a proxy, and the first-run start.
 */
#include "account/account_file.h"
#include "account/preferences_dialog.h"
#include "base/settings_state.h"
#include "service/http_transfer.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// What a screen reader reads as the widget's name.
QString accessibleName(QWidget *widget)
{
    // With no accessibility interface, a text no expected name equals is returned, so the
    // comparison fails instead of crashing.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Shown for the validation rows whose text is nullptr.
const QString kAccountText = QStringLiteral(
    "You must enter Username and PIN if you want to use TCP/IP. Read HELP about how to open an account.");

class PreferencesTest : public WindowTest
{
protected:
    // Looked up by object name under the window. Closed dialogs are deleted, so this is nullptr
    // once one has gone.
    PreferencesDialog *dialog() const { return window->findChild<PreferencesDialog *>(QStringLiteral("preferencesDialog")); }

    PreferencesDialog *openPreferences()
    {
        window->findChild<QAction *>(QStringLiteral("settingsAction"))->trigger();
        PreferencesDialog *shown = dialog();
        // A non-fatal check, so each caller also ASSERTs on the pointer before using it.
        EXPECT_NE(shown, nullptr);
        return shown;
    }

    template <typename T>
    T *control(const char *name) const
    {
        T *found = dialog()->findChild<T *>(QString::fromLatin1(name));
        // The control's name is streamed into the failure, so a missing one says which it was.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    QString statusAccount() const { return control<QLabel>("accountCheckLabel")->text(); }

    void typeAccount(const QString &user, const QString &pin)
    {
        box("userIdEdit")->setText(user);
        box("pinEdit")->setText(pin);
    }
    void clickOk() { QTest::mouseClick(control<QPushButton>("okButton"), Qt::LeftButton); }

    void writeAccount(const QString &user, const QString &pin)
    {
        // Writes user.dat in the stored layout before the window opens, so the window loads it at
        // start.
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), user, pin));
    }
    // What a fresh start would read from the folder.
    SettingsState stored() const
    {
        // A fresh SettingsState filled from the file only, so it shows what is on disk and not the
        // window's memory.
        SettingsState s;
        s.appFolder = folder.path();
        AccountFile::loadAccount(s);
        return s;
    }
    QString ini() const { return QString::fromUtf8(folder.read(QStringLiteral("pelmora.ini"))); }
};

TEST_F(PreferencesTest, ControlsCaptionsAndLoadedValues)
{
    writeAccount(QStringLiteral("anna"), QStringLiteral("9876"));
    // The ini sets HTTPS, the proxy and the sender; the dialog must show each of these.
    folder.write(QStringLiteral("pelmora.ini"),
                 "[TCP]\r\nHTTPS=1\r\nProxy=1\r\nProxyAdress=proxy.example\r\nProxyPort=3128\r\n"
                 "[Userinfo]\r\nSendernumber=4670123\r\n");
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Preferences"));
    // Application-modal, so the main window takes no input while it is open.
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(d->isVisible());

    const std::pair<const char *, const char *> labels[] = {
        {"userIdLabel", "Username/Member ID:"}, {"pinLabel", "PIN code:"}, {"senderLabel", "Your Phone Number or Your Name"},
        {"senderHelpLink", "What is this?"}, {"useProxyLabel", "Use Proxyserver:"}, {"proxyAddressLabel", "Proxyserver:"},
        {"proxyPortLabel", "Port:"}, {"pleaseEnterLabel", "Please enter ID and PIN from the email sent to you."}};
    for (const auto &[name, caption] : labels)
        EXPECT_EQ(control<QLabel>(name)->text(), QString::fromLatin1(caption)) << name;
    const std::pair<const char *, const char *> buttons[] = {
        {"httpsOption", "HTTPS (SSL)"}, {"httpOption", "HTTP (Non SSL)"}, {"okButton", "OK"}, {"cancelButton", "Cancel"}};
    for (const auto &[name, caption] : buttons)
        EXPECT_EQ(control<QAbstractButton>(name)->text(), QString::fromLatin1(caption)) << name;
    QStringList frames;
    for (QGroupBox *frame : d->findChildren<QGroupBox *>())
        frames << frame->title();
    EXPECT_EQ(frames, QStringList({QStringLiteral("Account Information"), QStringLiteral("Sender's Information"),
                                   QStringLiteral("Preferences")}));
    // Every button and line edit in the dialog must have a non-empty accessible name.
    for (QWidget *widget : d->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
    }
    EXPECT_EQ(box("userIdEdit")->accessibleName(), QStringLiteral("Username/Member ID:"));
    EXPECT_EQ(control<QCheckBox>("useProxyCheckBox")->accessibleName(), QStringLiteral("Use Proxyserver:"));

    EXPECT_EQ(box("userIdEdit")->text(), QStringLiteral("anna"));
    EXPECT_EQ(box("pinEdit")->text(), QStringLiteral("9876"));
    // The PIN is masked with one asterisk per character: four for "9876".
    EXPECT_EQ(box("pinEdit")->displayText(), QStringLiteral("****"));
    EXPECT_EQ(box("senderEdit")->text(), QStringLiteral("4670123"));
    // Typing is capped at 16 characters, matching the help text below.
    EXPECT_EQ(box("senderEdit")->maxLength(), 16);
    EXPECT_EQ(box("proxyAddressEdit")->text(), QStringLiteral("proxy.example"));
    EXPECT_EQ(box("proxyPortEdit")->text(), QStringLiteral("3128"));
    EXPECT_TRUE(control<QCheckBox>("useProxyCheckBox")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("httpsOption")->isChecked());
    // On a normal start the protocol choice is shown and the first-run prompt and check status are
    // hidden.
    EXPECT_TRUE(control<QGroupBox>("protocolGroup")->isVisible());
    EXPECT_FALSE(control<QLabel>("pleaseEnterLabel")->isVisible());
    EXPECT_FALSE(control<QLabel>("accountCheckLabel")->isVisible());

    // Only one at a time.
    window->findChild<QAction *>(QStringLiteral("settingsAction"))->trigger();
    // A second trigger while the dialog is open does not create another one.
    EXPECT_EQ(window->findChildren<PreferencesDialog *>().size(), 1);

    // The help link shows an information prompt through the recording prompter, so the test reads
    // its title and text.
    QTest::mouseClick(control<QLabel>("senderHelpLink"), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Message originator."));
    EXPECT_EQ(prompter.messages[0].text,
              QStringLiteral("Your Number or Your Name will show on the recipient's phone as the sender of the "
                             "message.  You are limited to 16 numbers or 11 alphanumeric characters. Remember to "
                             "include your Country and Area/City Codes (Example: 17145551234)."));

    // Cancel stores nothing.
    const QByteArray account = folder.read(QStringLiteral("user.dat"));
    const QString before = ini();
    box("senderEdit")->setText(QStringLiteral("111"));
    // The QPointer becomes null when the dialog is deleted, so waiting on it proves Cancel closes
    // and deletes it.
    QPointer<PreferencesDialog> guard(d);
    QTest::mouseClick(control<QPushButton>("cancelButton"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    EXPECT_EQ(folder.read(QStringLiteral("user.dat")), account);
    EXPECT_EQ(ini(), before);
    // The "111" typed before Cancel is dropped; the window keeps the sender it loaded.
    EXPECT_EQ(window->settings().sender, QStringLiteral("4670123"));
}

// One validation row: inputs, proxy state, the box that must get focus, and the expected prompt.
struct StopCase
{
    const char *name;
    const char *user;
    const char *pin;
    bool proxy;
    const char *focus;
    const char *title;
    const char *text;
};

class ValidationStops : public PreferencesTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(ValidationStops, MessageFocusAndNothingStored)
{
    const StopCase &c = GetParam();
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    typeAccount(QString::fromLatin1(c.user), QString::fromLatin1(c.pin));
    control<QCheckBox>("useProxyCheckBox")->setChecked(c.proxy);
    // The proxy address is always empty and the port filled, so a proxy row can only fail on the
    // address.
    box("proxyAddressEdit")->clear();
    box("proxyPortEdit")->setText(QStringLiteral("3128"));
    clickOk();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.messages[0].title, QString::fromLatin1(c.title));
    EXPECT_EQ(prompter.messages[0].text, c.text ? QString::fromLatin1(c.text) : kAccountText);
    // Focus goes to the box the prompt is about.
    EXPECT_EQ(d->focusWidget(), box(c.focus));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(control<QLabel>("accountCheckLabel")->isVisible());
    // A refused OK writes neither file and leaves the window's proxy flag off.
    EXPECT_FALSE(folder.exists(QStringLiteral("user.dat")));
    EXPECT_FALSE(folder.exists(QStringLiteral("pelmora.ini")));
    EXPECT_FALSE(window->settings().useProxy);
}

// NoUserBeforeProxy leaves user and PIN empty with the proxy on, and is reported as the account,
// so the account is validated before the proxy. Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationStops,
    ::testing::Values(StopCase{"NoUser", "", "1234", false, "userIdEdit", "Account information?", nullptr},
                      StopCase{"NoPin", "demo", "", false, "pinEdit", "Account information?", nullptr},
                      StopCase{"NoUserBeforeProxy", "", "", true, "userIdEdit", "Account information?", nullptr},
                      StopCase{"ProxyWithoutServer", "demo", "1234", true, "proxyAddressEdit", "Proxy?",
                               "Enter name or IP for proxyserver!"}),
    [](const ::testing::TestParamInfo<StopCase> &row) { return std::string(row.param.name); });

// One check row: the gateway fault to play, the account typed, the status expected, and whether
// the account is accepted.
struct CheckCase
{
    const char *name;
    const char *fault;
    const char *user;
    const char *pin;
    const char *status;
    bool accepted;
};

class AccountChecked : public PreferencesTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(AccountChecked, AgainstTheLocalService)
{
    const CheckCase &c = GetParam();
    GatewayOptions options;
    // An empty fault runs the gateway normally.
    options.fault = QString::fromLatin1(c.fault);
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    pointAt(gateway);
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    QPointer<PreferencesDialog> guard(d);
    typeAccount(QString::fromLatin1(c.user), QString::fromLatin1(c.pin));
    // The sender is typed with blanks around it; it is stored trimmed.
    box("senderEdit")->setText(QStringLiteral(" 4670123 "));
    clickOk();
    EXPECT_EQ(statusAccount(), QStringLiteral(" Please, wait! Checking account..."));
    EXPECT_TRUE(control<QLabel>("accountCheckLabel")->isVisible());
    EXPECT_EQ(accessibleName(control<QLabel>("accountCheckLabel")), QStringLiteral(" Please, wait! Checking account..."));
    // OK stays disabled during the check, so a second check cannot start.
    EXPECT_FALSE(control<QPushButton>("okButton")->isEnabled());
    // What is checked is what is stored: the account boxes wait for the verdict.
    EXPECT_TRUE(box("userIdEdit")->isReadOnly());
    EXPECT_TRUE(box("pinEdit")->isReadOnly());

    if (c.accepted) {
        // When accepted, the dialog closes and is deleted. The window shows the verdict and
        // balance, both files are written, and there is one beep.
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000));
        EXPECT_EQ(window->status(), QStringLiteral(" Account ok!"));
        EXPECT_EQ(child<QLabel>(QStringLiteral("balanceLabel"))->text(),
                  QStringLiteral(" You have 50 message left to send"));
        EXPECT_EQ(stored().userId, QStringLiteral("demo"));
        EXPECT_EQ(stored().userPin, QStringLiteral("1234"));
        EXPECT_TRUE(ini().contains(QStringLiteral("Sendernumber=4670123\r\n")));
        EXPECT_EQ(window->settings().userId, QStringLiteral("demo"));
        EXPECT_EQ(desktop.beeps, 1);
        // The gateway's log proves the check reached it as a balance query.
        EXPECT_TRUE(gateway.output().contains(QStringLiteral("balance query by demo")));
        return;
    }
    // For a refusal the dialog stays open; OK coming back enabled shows that the check has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QPushButton>("okButton")->isEnabled(); }, 10000));
    EXPECT_EQ(statusAccount(), QString::fromLatin1(c.status));
    // A server's text is shown as it came and read as it is shown.
    EXPECT_EQ(control<QLabel>("accountCheckLabel")->textFormat(), Qt::PlainText);
    EXPECT_EQ(accessibleName(control<QLabel>("accountCheckLabel")), QString::fromLatin1(c.status));
    EXPECT_FALSE(box("userIdEdit")->isReadOnly());
    EXPECT_FALSE(box("pinEdit")->isReadOnly());
    EXPECT_TRUE(d->isVisible());
    // Nothing is stored on a refusal. The window keeps its empty user id and " Idle"; only the
    // dialog's label shows the failure.
    EXPECT_FALSE(folder.exists(QStringLiteral("user.dat")));
    EXPECT_FALSE(ini().contains(QStringLiteral("Sendernumber")));
    EXPECT_EQ(window->settings().userId, QString());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    if (QString::fromLatin1(c.status) == u" Not a valid account!") {
        // Only an invalid account moves focus back to the user name.
        EXPECT_EQ(d->focusWidget(), box("userIdEdit"));
    }
    // What was typed stays for another try.
    EXPECT_EQ(box("userIdEdit")->text(), QString::fromLatin1(c.user));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AccountChecked,
    ::testing::Values(CheckCase{"Valid", "", "demo", "1234", " Account ok!", true},
                      CheckCase{"WrongPin", "", "demo", "9999", " Not a valid account!", false},
                      // Blanks count as a changed user name; the service knows no such account.
                      CheckCase{"BlankUser", "", "   ", "1234", " Not a valid account!", false},
                      CheckCase{"Code95", "code95", "demo", "1234",
                                " Transmission temporarily failed, try again later", false},
                      CheckCase{"Silent", "silent", "demo", "1234", " No response from server, try again later",
                                false},
                      CheckCase{"Http500", "http500", "demo", "1234", " Error: 500:Internal Server Error", false}),
    [](const ::testing::TestParamInfo<CheckCase> &row) { return std::string(row.param.name); });

// Keys typed into the read-only boxes during the check change nothing, so the checked account is
// the one stored.
TEST_F(PreferencesTest, KeysTypedDuringTheCheckNeitherChangeNorReachTheStoredAccount)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    pointAt(gateway);
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    QPointer<PreferencesDialog> guard(d);
    typeAccount(QStringLiteral("demo"), QStringLiteral("1234"));
    clickOk();
    // A "9" into the PIN and a backspace in the user name are both ignored.
    QTest::keyClicks(box("pinEdit"), QStringLiteral("9"));
    QTest::keyClick(box("userIdEdit"), Qt::Key_Backspace);
    EXPECT_EQ(box("pinEdit")->text(), QStringLiteral("1234"));
    EXPECT_EQ(box("userIdEdit")->text(), QStringLiteral("demo"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000));
    EXPECT_EQ(stored().userId, QStringLiteral("demo"));
    EXPECT_EQ(stored().userPin, QStringLiteral("1234"));
    EXPECT_EQ(window->settings().userPin, QStringLiteral("1234"));
}

TEST_F(PreferencesTest, AnAccountChangedBehindTheCheckIsNotStored)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    pointAt(gateway);
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    QPointer<PreferencesDialog> guard(d);
    typeAccount(QStringLiteral("demo"), QStringLiteral("1234"));
    clickOk();
    // Read-only holds keys, not the program: a PIN set by other means is not the one checked.
    box("pinEdit")->setText(QStringLiteral("12345"));
    QPointer<QPushButton> ok(control<QPushButton>("okButton"));
    // Waits for any end: deleted, hidden or OK enabled. The ASSERT below then shows the dialog
    // neither closed nor was deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull() || d->isHidden() || ok->isEnabled(); }, 10000));
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(d->isVisible());
    // The verdict is still " Account ok!", but the PIN now differs from the one checked, so
    // nothing is stored and the window's PIN stays empty.
    EXPECT_EQ(statusAccount(), QStringLiteral(" Account ok!"));
    EXPECT_FALSE(folder.exists(QStringLiteral("user.dat")));
    EXPECT_EQ(window->settings().userPin, QString());
}

// The stored sender is 21 characters, longer than the 16 that can be typed, and it loads and saves
// whole.
TEST_F(PreferencesTest, AStoredSenderLongerThanTheTypingLimitIsKeptWhole)
{
    writeAccount(QStringLiteral("anna"), QStringLiteral("9876"));
    folder.write(QStringLiteral("pelmora.ini"), "[Userinfo]\r\nSendernumber=Pelmora Customer Care\r\n");
    FakeTransfer transfer;
    open(&transfer);
    ASSERT_EQ(window->settings().sender, QStringLiteral("Pelmora Customer Care"));
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    QLineEdit *sender = box("senderEdit");
    EXPECT_EQ(sender->text(), QStringLiteral("Pelmora Customer Care"));
    // Typing cannot make it longer.
    sender->setFocus();
    sender->end(false);
    // Typing at the end of the over-long sender is refused.
    QTest::keyClicks(sender, QStringLiteral("s"));
    EXPECT_EQ(sender->text(), QStringLiteral("Pelmora Customer Care"));
    clickOk();
    // Pressing OK with the account unchanged closes the dialog at once.
    EXPECT_TRUE(d->isHidden());
    EXPECT_TRUE(ini().contains(QStringLiteral("Sendernumber=Pelmora Customer Care\r\n")));
    EXPECT_EQ(window->settings().sender, QStringLiteral("Pelmora Customer Care"));

    // Edited, it never grows past what was stored; a new one stops at 16.
    QPointer<PreferencesDialog> guard(d);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    d = openPreferences();
    ASSERT_NE(d, nullptr);
    sender = box("senderEdit");
    sender->setFocus();
    sender->end(false);
    QTest::keyClick(sender, Qt::Key_Backspace);
    QTest::keyClick(sender, Qt::Key_Backspace);
    QTest::keyClicks(sender, QStringLiteral("ers"));
    // Two backspaces leave 19 characters ("...Ca"). Of "ers" only "er" fits back up to the 21 that
    // were loaded, so the "s" is refused.
    EXPECT_EQ(sender->text(), QStringLiteral("Pelmora Customer Caer"));
    sender->selectAll();
    QTest::keyClicks(sender, QStringLiteral("46701234567890123456"));
    // With everything selected, a new text stops at 16: the first 16 of the 20 digits.
    EXPECT_EQ(sender->text(), QStringLiteral("4670123456789012"));

    // A paste of any size is cut to the 16 at once, and undone in one step.
    sender->clear();
    QGuiApplication::clipboard()->setText(QString(256000, u'7'));
    QTest::keyClick(sender, Qt::Key_V, Qt::ControlModifier);
    // A 256000-character paste is cut to 16 in one edit, so a single undo empties the box again.
    EXPECT_EQ(sender->text(), QString(16, u'7'));
    QTest::keyClick(sender, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sender->text(), QString());
}

// The account in user.dat matches the boxes, so OK saves the rest at once with no account check.
TEST_F(PreferencesTest, UnchangedAccountSavesAtOnceAndAppliesTheProxy)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    pointAt(gateway);
    writeAccount(QStringLiteral("demo"), QStringLiteral("1234"));
    FakeTransfer transfer;
    open(&transfer);
    ASSERT_FALSE(transfer.usesProxy());
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    QPointer<PreferencesDialog> guard(d);
    box("senderEdit")->setText(QStringLiteral(" 4670123 "));
    control<QRadioButton>("httpsOption")->setChecked(true);
    control<QCheckBox>("useProxyCheckBox")->setChecked(true);
    box("proxyAddressEdit")->setText(QStringLiteral(" proxy.example "));
    // An empty port is taken as it is.
    box("proxyPortEdit")->clear();
    clickOk();
    EXPECT_TRUE(d->isHidden());
    EXPECT_FALSE(control<QLabel>("accountCheckLabel")->isVisible());

    const QString written = ini();
    EXPECT_TRUE(written.contains(QStringLiteral("HTTPS=1\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("Sendernumber=4670123\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("ProxyAdress=proxy.example\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("ProxyPort=\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("Proxy=1\r\n")));
    EXPECT_TRUE(window->settings().useHttps);
    EXPECT_EQ(stored().userId, QStringLiteral("demo"));
    // The window's transfer takes the new proxy as soon as OK saves.
    EXPECT_TRUE(transfer.usesProxy());
    EXPECT_EQ(transfer.proxy(), QStringLiteral("proxy.example:"));

    // After a short wait, the gateway must not have seen a balance query and the window status
    // stays " Idle".
    QTest::qWait(100);
    EXPECT_FALSE(gateway.output().contains(QStringLiteral("balance query")));
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
}

TEST_F(PreferencesTest, BlanksOnlyPinLeavesTheAccountFileUntouched)
{
    // A PIN of blanks only is loaded as it is but treated as empty when saving.
    writeAccount(QStringLiteral("demo"), QStringLiteral("   "));
    const QByteArray account = folder.read(QStringLiteral("user.dat"));
    FakeTransfer transfer;
    open(&transfer);
    ASSERT_EQ(window->settings().userPin, QStringLiteral("   "));
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    box("senderEdit")->setText(QStringLiteral("4670123"));
    clickOk();
    EXPECT_TRUE(d->isHidden());
    // OK raises no prompt and leaves user.dat byte for byte as it was. The window's PIN becomes
    // empty, while the sender is still written to the ini.
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("user.dat")), account);
    EXPECT_EQ(window->settings().userPin, QString());
    EXPECT_TRUE(ini().contains(QStringLiteral("Sendernumber=4670123\r\n")));
}

TEST_F(PreferencesTest, ALateReplyIsStillInterpretedAfterTheTimeOut)
{
    GatewayOptions options;
    options.fault = QStringLiteral("delay");
    options.delayMs = 1500; // the time-out comes after 21 ticks of 40 ms
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    pointAt(gateway);
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    typeAccount(QStringLiteral("demo"), QStringLiteral("1234"));
    clickOk();
    // First the time-out status shows and OK is enabled again, so the user may retry.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return statusAccount() == u" No response from server, try again later"; }, 5000));
    EXPECT_TRUE(control<QPushButton>("okButton")->isEnabled());

    // Then the late reply arrives and is still interpreted: both the dialog and the window show "
    // Account ok!".
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusAccount() == u" Account ok!"; }, 10000));
    EXPECT_EQ(window->status(), QStringLiteral(" Account ok!"));
    // The OK that started the check has given up: nothing is stored until OK again.
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(folder.exists(QStringLiteral("user.dat")));
    EXPECT_EQ(window->settings().userId, QString());
}

TEST_F(PreferencesTest, RefusedCheckThroughTheProxyKeepsTheProxyChoiceInMemory)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    TinyproxyProcess proxy;
    // Skipped when the proxy program cannot be started on this machine.
    if (!proxy.started())
        GTEST_SKIP() << "tinyproxy did not start";
    pointAt(gateway);
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    typeAccount(QStringLiteral("demo"), QStringLiteral("9999"));
    control<QCheckBox>("useProxyCheckBox")->setChecked(true);
    box("proxyAddressEdit")->setText(QStringLiteral("127.0.0.1"));
    box("proxyPortEdit")->setText(QString::number(proxy.port()));
    clickOk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QPushButton>("okButton")->isEnabled(); }, 10000));
    EXPECT_EQ(statusAccount(), QStringLiteral(" Not a valid account!"));
    // The proxy's log holds the service path, so the check went through the proxy.
    EXPECT_TRUE(proxy.log().contains(QStringLiteral("/sms/sms.asp")));

    QPointer<PreferencesDialog> guard(d);
    QTest::mouseClick(control<QPushButton>("cancelButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    // After Cancel the window keeps useProxy in memory. The ini gets no Proxy entry and the
    // window's transfer is not switched to the proxy.
    EXPECT_TRUE(window->settings().useProxy);
    EXPECT_FALSE(ini().contains(QStringLiteral("Proxy=")));
    // Only the choice itself stays; the window's transfer control is as before.
    EXPECT_FALSE(transfer.usesProxy());

    openPreferences();
    // Reopening shows the proxy choice kept in memory.
    EXPECT_TRUE(control<QCheckBox>("useProxyCheckBox")->isChecked());
}

// signUp tells whether opening with this user id also opens a web page and raises the main window.
struct FirstRunCase
{
    const char *userId;
    bool signUp;
};

class FirstRun : public PreferencesTest, public ::testing::WithParamInterface<FirstRunCase>
{
};

TEST_P(FirstRun, TheDialogOpensByItselfWithEmptyAccountFields)
{
    const FirstRunCase &c = GetParam();
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    pointAt(gateway);
    // A user id that firstRunMarkerFor maps to a marker, so opening the window starts a first run.
    writeAccount(QString::fromLatin1(c.userId), QStringLiteral("password"));
    FakeTransfer transfer;
    open(&transfer);
    // The dialog is not there right after open, but appears shortly after without any action.
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }, 2000));
    PreferencesDialog *d = dialog();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(desktop.openedUrls.size(), c.signUp ? 1 : 0);
    EXPECT_EQ(desktop.raisedWindows, c.signUp ? QStringList{QStringLiteral("Pelmora")} : QStringList());
    // The account and sender boxes start empty despite the stored file. The protocol choice is
    // hidden and the "Please enter" line is shown.
    EXPECT_EQ(box("userIdEdit")->text(), QString());
    EXPECT_EQ(box("pinEdit")->text(), QString());
    EXPECT_EQ(box("senderEdit")->text(), QString());
    EXPECT_FALSE(control<QGroupBox>("protocolGroup")->isVisible());
    EXPECT_TRUE(control<QLabel>("pleaseEnterLabel")->isVisible());

    QPointer<PreferencesDialog> guard(d);
    typeAccount(QStringLiteral("demo"), QStringLiteral("1234"));
    clickOk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000));
    // After an accepted check the marker is cleared, and the stored id no longer maps to a marker.
    EXPECT_EQ(window->settings().firstRunMarker, QString());
    EXPECT_EQ(stored().userId, QStringLiteral("demo"));
    EXPECT_EQ(firstRunMarkerFor(stored().userId), QString());
}

TEST_F(PreferencesTest, TheShippedAccountFileStartsAFirstRun)
{
    // The build puts a user.dat in its binary folder; the test copies it into the data folder.
    QFile shipped(QStringLiteral(PELMORA_BINARY_DIR "/bin/user.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "the build writes bin/user.dat";
    folder.write(QStringLiteral("user.dat"), shipped.readAll());
    EXPECT_EQ(stored().userId, QStringLiteral("username"));
    FakeTransfer transfer;
    open(&transfer);
    EXPECT_EQ(window->settings().firstRunMarker, QStringLiteral("User"));
    ASSERT_EQ(desktop.openedUrls.size(), 1);
    // The single opened URL ends with the file's user id and PIN and the version as query fields,
    // and the dialog follows.
    EXPECT_TRUE(desktop.openedUrls[0].toString().endsWith(QStringLiteral("&UID=username&PWD=password&Ver=2.01")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }, 2000));
}

INSTANTIATE_TEST_SUITE_P(Placeholders, FirstRun,
                         ::testing::Values(FirstRunCase{"username", true}, FirstRunCase{"dadivorovoz", false}));

} // namespace
