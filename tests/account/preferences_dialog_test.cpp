#include "account/account_file.h"
#include "account/preferences_dialog.h"
#include "account/settings_state.h"
#include "service/transfer_control.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QCheckBox>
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

const QString kAccountText = QStringLiteral(
    "You must enter Username and PIN if you want to use TCP/IP. Read HELP about how to open an account.");

class PreferencesTest : public WindowTest
{
protected:
    PreferencesDialog *dialog() const { return window->findChild<PreferencesDialog *>(QStringLiteral("Form2")); }

    PreferencesDialog *openPreferences()
    {
        window->findChild<QAction *>(QStringLiteral("MnuSettings"))->trigger();
        PreferencesDialog *shown = dialog();
        EXPECT_NE(shown, nullptr);
        return shown;
    }

    template <typename T>
    T *control(const char *name) const
    {
        T *found = dialog()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    QString statusAccount() const { return control<QLabel>("lblStatusAccount")->text(); }

    void typeAccount(const QString &user, const QString &pin)
    {
        box("txtUsername")->setText(user);
        box("txtPassword")->setText(pin);
    }
    void clickOk() { QTest::mouseClick(control<QPushButton>("cmdOK"), Qt::LeftButton); }

    void writeAccount(const QString &user, const QString &pin)
    {
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), user, pin));
    }
    // What a fresh start would read from the folder.
    SettingsState stored() const
    {
        SettingsState s;
        s.AppFolder = folder.path();
        AccountFile::LoadAccount(s);
        return s;
    }
    QString ini() const { return QString::fromUtf8(folder.read(QStringLiteral("pelmora.ini"))); }
};

TEST_F(PreferencesTest, ControlsCaptionsAndLoadedValues)
{
    writeAccount(QStringLiteral("anna"), QStringLiteral("9876"));
    folder.write(QStringLiteral("pelmora.ini"),
                 "[TCP]\r\nHTTPS=1\r\nProxy=1\r\nProxyAdress=proxy.example\r\nProxyPort=3128\r\n"
                 "[Userinfo]\r\nSendernumber=4670123\r\n");
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(d->isVisible());

    const std::pair<const char *, const char *> labels[] = {
        {"Label4", "Username/Member ID:"}, {"Label5", "PIN code:"}, {"Label6", "Your Phone Number or Your Name"},
        {"Label10", "What is this?"}, {"Label37", "Use Proxyserver:"}, {"Label39", "Proxyserver:"},
        {"Label38", "Port:"}, {"lblPlease", "Please enter ID and PIN from the email sent to you."}};
    for (const auto &[name, caption] : labels)
        EXPECT_EQ(control<QLabel>(name)->text(), QString::fromLatin1(caption)) << name;
    const std::pair<const char *, const char *> buttons[] = {
        {"OptHTTPS", "HTTPS (SSL)"}, {"OptHTTP", "HTTP (Non SSL)"}, {"cmdOK", "OK"}, {"cmdCancel", "Cancel"}};
    for (const auto &[name, caption] : buttons)
        EXPECT_EQ(control<QAbstractButton>(name)->text(), QString::fromLatin1(caption)) << name;
    QStringList frames;
    for (QGroupBox *frame : d->findChildren<QGroupBox *>())
        frames << frame->title();
    EXPECT_EQ(frames, QStringList({QStringLiteral("Account Information"), QStringLiteral("Sender's Information"),
                                   QStringLiteral("Preferences")}));
    for (QWidget *widget : d->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
    }
    EXPECT_EQ(box("txtUsername")->accessibleName(), QStringLiteral("Username/Member ID:"));
    EXPECT_EQ(control<QCheckBox>("chkProxy")->accessibleName(), QStringLiteral("Use Proxyserver:"));

    EXPECT_EQ(box("txtUsername")->text(), QStringLiteral("anna"));
    EXPECT_EQ(box("txtPassword")->text(), QStringLiteral("9876"));
    EXPECT_EQ(box("txtPassword")->displayText(), QStringLiteral("****"));
    EXPECT_EQ(box("txtSenderNumber")->text(), QStringLiteral("4670123"));
    EXPECT_EQ(box("txtSenderNumber")->maxLength(), 16);
    EXPECT_EQ(box("txtTCPProxyAdress")->text(), QStringLiteral("proxy.example"));
    EXPECT_EQ(box("txtTCPProxyPort")->text(), QStringLiteral("3128"));
    EXPECT_TRUE(control<QCheckBox>("chkProxy")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("OptHTTPS")->isChecked());
    EXPECT_TRUE(control<QGroupBox>("fraProtocol")->isVisible());
    EXPECT_FALSE(control<QLabel>("lblPlease")->isVisible());
    EXPECT_FALSE(control<QLabel>("lblStatusAccount")->isVisible());

    // Only one at a time.
    window->findChild<QAction *>(QStringLiteral("MnuSettings"))->trigger();
    EXPECT_EQ(window->findChildren<PreferencesDialog *>().size(), 1);

    QTest::mouseClick(control<QLabel>("Label10"), Qt::LeftButton);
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
    box("txtSenderNumber")->setText(QStringLiteral("111"));
    QPointer<PreferencesDialog> guard(d);
    QTest::mouseClick(control<QPushButton>("cmdCancel"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    EXPECT_EQ(folder.read(QStringLiteral("user.dat")), account);
    EXPECT_EQ(ini(), before);
    EXPECT_EQ(window->settings().Sendernumber, QStringLiteral("4670123"));
}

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
    control<QCheckBox>("chkProxy")->setChecked(c.proxy);
    box("txtTCPProxyAdress")->clear();
    box("txtTCPProxyPort")->setText(QStringLiteral("3128"));
    clickOk();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.messages[0].title, QString::fromLatin1(c.title));
    EXPECT_EQ(prompter.messages[0].text, c.text ? QString::fromLatin1(c.text) : kAccountText);
    EXPECT_EQ(d->focusWidget(), box(c.focus));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(control<QLabel>("lblStatusAccount")->isVisible());
    EXPECT_FALSE(folder.exists(QStringLiteral("user.dat")));
    EXPECT_FALSE(folder.exists(QStringLiteral("pelmora.ini")));
    EXPECT_EQ(window->settings().Proxy, QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationStops,
    ::testing::Values(StopCase{"NoUser", "", "1234", false, "txtUsername", "Account information?", nullptr},
                      StopCase{"NoPin", "demo", "", false, "txtPassword", "Account information?", nullptr},
                      StopCase{"NoUserBeforeProxy", "", "", true, "txtUsername", "Account information?", nullptr},
                      StopCase{"ProxyWithoutServer", "demo", "1234", true, "txtTCPProxyAdress", "Proxy?",
                               "Enter name or IP for proxyserver!"}),
    [](const ::testing::TestParamInfo<StopCase> &row) { return std::string(row.param.name); });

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
    box("txtSenderNumber")->setText(QStringLiteral(" 4670123 "));
    clickOk();
    EXPECT_EQ(statusAccount(), QStringLiteral(" Please, wait! Checking account..."));
    EXPECT_TRUE(control<QLabel>("lblStatusAccount")->isVisible());
    EXPECT_FALSE(control<QPushButton>("cmdOK")->isEnabled());

    if (c.accepted) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000));
        EXPECT_EQ(window->status(), QStringLiteral(" Account ok!"));
        EXPECT_EQ(child<QLabel>(QStringLiteral("lblRetur"))->text(),
                  QStringLiteral(" You have 50 message left to send"));
        EXPECT_EQ(stored().UserId, QStringLiteral("demo"));
        EXPECT_EQ(stored().UserPin, QStringLiteral("1234"));
        EXPECT_TRUE(ini().contains(QStringLiteral("Sendernumber=4670123\r\n")));
        EXPECT_EQ(window->settings().UserId, QStringLiteral("demo"));
        EXPECT_EQ(desktop.beeps, 1);
        EXPECT_TRUE(gateway.output().contains(QStringLiteral("balance query by demo")));
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QPushButton>("cmdOK")->isEnabled(); }, 10000));
    EXPECT_EQ(statusAccount(), QString::fromLatin1(c.status));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(folder.exists(QStringLiteral("user.dat")));
    EXPECT_FALSE(ini().contains(QStringLiteral("Sendernumber")));
    EXPECT_EQ(window->settings().UserId, QString());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    if (QString::fromLatin1(c.status) == u" Not a valid account!") {
        EXPECT_EQ(d->focusWidget(), box("txtUsername"));
    }
    // What was typed stays for another try.
    EXPECT_EQ(box("txtUsername")->text(), QString::fromLatin1(c.user));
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

TEST_F(PreferencesTest, UnchangedAccountSavesAtOnceAndAppliesTheProxy)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    pointAt(gateway);
    writeAccount(QStringLiteral("demo"), QStringLiteral("1234"));
    FakeTransfer transfer;
    open(&transfer);
    ASSERT_EQ(transfer.accessType(), TransferControl::AccessType::Direct);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    QPointer<PreferencesDialog> guard(d);
    box("txtSenderNumber")->setText(QStringLiteral(" 4670123 "));
    control<QRadioButton>("OptHTTPS")->setChecked(true);
    control<QCheckBox>("chkProxy")->setChecked(true);
    box("txtTCPProxyAdress")->setText(QStringLiteral(" proxy.example "));
    // An empty port is taken as it is.
    box("txtTCPProxyPort")->clear();
    clickOk();
    EXPECT_TRUE(d->isHidden());
    EXPECT_FALSE(control<QLabel>("lblStatusAccount")->isVisible());

    const QString written = ini();
    EXPECT_TRUE(written.contains(QStringLiteral("HTTPS=1\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("Sendernumber=4670123\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("ProxyAdress=proxy.example\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("ProxyPort=\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("Proxy=1\r\n")));
    EXPECT_TRUE(window->settings().UseHttps);
    EXPECT_EQ(stored().UserId, QStringLiteral("demo"));
    EXPECT_EQ(transfer.accessType(), TransferControl::AccessType::NamedProxy);
    EXPECT_EQ(transfer.proxy(), QStringLiteral("proxy.example:"));
    EXPECT_EQ(transfer.remotePort(), 80);

    QTest::qWait(100);
    EXPECT_FALSE(gateway.output().contains(QStringLiteral("balance query")));
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
}

TEST_F(PreferencesTest, BlanksOnlyPinLeavesTheAccountFileUntouched)
{
    writeAccount(QStringLiteral("demo"), QStringLiteral("   "));
    const QByteArray account = folder.read(QStringLiteral("user.dat"));
    FakeTransfer transfer;
    open(&transfer);
    ASSERT_EQ(window->settings().UserPin, QStringLiteral("   "));
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    box("txtSenderNumber")->setText(QStringLiteral("4670123"));
    clickOk();
    EXPECT_TRUE(d->isHidden());
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("user.dat")), account);
    EXPECT_EQ(window->settings().UserPin, QString());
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return statusAccount() == u" No response from server, try again later"; }, 5000));
    EXPECT_TRUE(control<QPushButton>("cmdOK")->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return statusAccount() == u" Account ok!"; }, 10000));
    EXPECT_EQ(window->status(), QStringLiteral(" Account ok!"));
    // The OK that started the check has given up: nothing is stored until OK again.
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(folder.exists(QStringLiteral("user.dat")));
    EXPECT_EQ(window->settings().UserId, QString());
}

TEST_F(PreferencesTest, RefusedCheckThroughTheProxyKeepsTheProxyChoiceInMemory)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    TinyproxyProcess proxy;
    if (!proxy.started())
        GTEST_SKIP() << "tinyproxy did not start";
    pointAt(gateway);
    FakeTransfer transfer;
    open(&transfer);
    PreferencesDialog *d = openPreferences();
    ASSERT_NE(d, nullptr);
    typeAccount(QStringLiteral("demo"), QStringLiteral("9999"));
    control<QCheckBox>("chkProxy")->setChecked(true);
    box("txtTCPProxyAdress")->setText(QStringLiteral("127.0.0.1"));
    box("txtTCPProxyPort")->setText(QString::number(proxy.port()));
    clickOk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QPushButton>("cmdOK")->isEnabled(); }, 10000));
    EXPECT_EQ(statusAccount(), QStringLiteral(" Not a valid account!"));
    EXPECT_TRUE(proxy.log().contains(QStringLiteral("/sms/sms.asp")));

    QPointer<PreferencesDialog> guard(d);
    QTest::mouseClick(control<QPushButton>("cmdCancel"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    EXPECT_EQ(window->settings().Proxy, QStringLiteral("1"));
    EXPECT_FALSE(ini().contains(QStringLiteral("Proxy=")));
    // Only the choice itself stays; the window's transfer control is as before.
    EXPECT_EQ(transfer.accessType(), TransferControl::AccessType::Direct);

    openPreferences();
    EXPECT_TRUE(control<QCheckBox>("chkProxy")->isChecked());
}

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
    writeAccount(QString::fromLatin1(c.userId), QStringLiteral("password"));
    FakeTransfer transfer;
    open(&transfer);
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }, 2000));
    PreferencesDialog *d = dialog();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(desktop.openedUrls.size(), c.signUp ? 1 : 0);
    EXPECT_EQ(desktop.raisedWindows, c.signUp ? QStringList{QStringLiteral("Pelmora")} : QStringList());
    EXPECT_EQ(box("txtUsername")->text(), QString());
    EXPECT_EQ(box("txtPassword")->text(), QString());
    EXPECT_EQ(box("txtSenderNumber")->text(), QString());
    EXPECT_FALSE(control<QGroupBox>("fraProtocol")->isVisible());
    EXPECT_TRUE(control<QLabel>("lblPlease")->isVisible());

    QPointer<PreferencesDialog> guard(d);
    typeAccount(QStringLiteral("demo"), QStringLiteral("1234"));
    clickOk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000));
    EXPECT_EQ(window->settings().FirstRunMarker, QString());
    EXPECT_EQ(stored().UserId, QStringLiteral("demo"));
    EXPECT_EQ(firstRunMarkerFor(stored().UserId), QString());
}

TEST_F(PreferencesTest, TheShippedAccountFileStartsAFirstRun)
{
    QFile shipped(QStringLiteral(PELMORA_BINARY_DIR "/bin/user.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "the build writes bin/user.dat";
    folder.write(QStringLiteral("user.dat"), shipped.readAll());
    EXPECT_EQ(stored().UserId, QStringLiteral("username"));
    FakeTransfer transfer;
    open(&transfer);
    EXPECT_EQ(window->settings().FirstRunMarker, QStringLiteral("User"));
    ASSERT_EQ(desktop.openedUrls.size(), 1);
    EXPECT_TRUE(desktop.openedUrls[0].toString().endsWith(QStringLiteral("&UID=username&PWD=password&Ver=2.01")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }, 2000));
}

INSTANTIATE_TEST_SUITE_P(Placeholders, FirstRun,
                         ::testing::Values(FirstRunCase{"username", true}, FirstRunCase{"dadivorovoz", false}));

} // namespace
