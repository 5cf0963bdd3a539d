/*
 * End-to-end tests that drive the real main window with key and mouse clicks and check what
 * reaches the local messaging service: its JSON log, the status line, the balance label and the
 * restored buttons. Each test starts the gateway, and tinyproxy where needed, and writes the ini,
 * account and phone files through prepare before calling open(). One test uses a FakeTransfer to
 * inspect the encoded request body without a server. A parameterized suite runs each of the
 * gateway's fault modes.
 */
#include "account/account_file.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// The real window sends through the real local messaging service.
class TextSendE2E : public WindowTest
{
protected:
    // The account file holds user "demo" with the given pin, so any pin other than the gateway's
    // "1234" fails the login. The single phone-book entry arrives as recipient 46701234567.
    void prepare(const GatewayProcess &gateway, const QString &pin = QStringLiteral("1234"), bool https = false)
    {
        ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
        pointAt(gateway, https);
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"), pin));
        folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\n");
    }

    // Clearing drops the text of an earlier send, and focus makes the key clicks land in the box.
    void typeAndSend(const QString &message)
    {
        auto *text = child<QPlainTextEdit>(QStringLiteral("messageEdit"));
        text->clear();
        text->setFocus();
        const QStringList lines = message.split(u'\n');
        // Each newline goes in as a Return key press, so kTricky is typed as its first line, then
        // Return, then "line two".
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClicks(text, lines[i]);
        }
        QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    }

    // Characters no key of the test keyboard types, put into the box whole.
    void pasteAndSend(const QString &message)
    {
        child<QPlainTextEdit>(QStringLiteral("messageEdit"))->setPlainText(message);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    }

    void expectRestored()
    {
        // If the transmission stays busy past the default 15 s, this assertion ends the helper
        // before the widget checks run.
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
        EXPECT_TRUE(child<QPushButton>(QStringLiteral("sendMessageButton"))->isEnabled());
        EXPECT_FALSE(child<QPushButton>(QStringLiteral("messageCancelButton"))->isEnabled());
    }
};

// Holds characters that are special in a form body or URL (%, &, =, +, #, ?), a backslash, a
// non-ASCII letter and a newline.
const QString kTricky = QStringLiteral("Hej Åsa! 50% & \\ = + # ?\nline two");
// Every backslash typed arrives as a slash; the rest exactly as typed.
const QString kDelivered = QStringLiteral("Hej Åsa! 50% & / = + # ?\nline two");

TEST_F(TextSendE2E, OverHttpTheServiceGetsExactlyWhatWasTyped)
{
    GatewayProcess gateway;
    prepare(gateway);
    open();
    typeAndSend(kTricky);
    ASSERT_TRUE(waitForStatus(QStringLiteral(" Message sent to phone")));
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
    EXPECT_EQ(log[0].value(QStringLiteral("text")).toString(), kDelivered);
    EXPECT_EQ(log[0].value(QStringLiteral("recipient")).toString(), QStringLiteral("46701234567"));
    EXPECT_EQ(log[0].value(QStringLiteral("sender")).toString(), QStringLiteral("0000000000"));
    // The default account starts with 50 messages, so one delivered message leaves 49.
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("balanceLabel"))->text(),
              QStringLiteral(" You have 49 message left to send"));
    expectRestored();
}

// One code page for every text the service reads: a text message's
// characters, like a ringtone's title, reach it as Windows-1252 octets.
const QString kAringEuro = QString::fromUtf8("\u00e5\u20ac");

TEST_F(TextSendE2E, TheMessageFieldGoesAsWindows1252Octets)
{
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\n");
    FakeTransfer transfer;
    // No ini or account file is needed, because the fake transfer only records the body and the
    // test never answers it.
    open(&transfer);
    pasteAndSend(kAringEuro);
    ASSERT_EQ(transfer.requests.size(), 1);
    // "%E5%80": the octets E5 and 80, all ASCII on the wire.
    EXPECT_TRUE(transfer.requests[0].data.endsWith(QStringLiteral("&M=%E5%80")))
        << transfer.requests[0].data.toStdString();
}

TEST_F(TextSendE2E, TextAndRingtoneTitleArriveInTheSameCodePage)
{
    GatewayProcess gateway;
    prepare(gateway);
    open();
    pasteAndSend(kAringEuro);
    ASSERT_TRUE(waitForStatus(QStringLiteral(" Message sent to phone")));
    ASSERT_TRUE(waitIdle());

    auto *ringtone = child<QPlainTextEdit>(QStringLiteral("ringtoneEdit"));
    // The part before the first colon is the ringtone's title, which the log must show as
    // kAringEuro. The ringtone is converted before it is sent.
    ringtone->setPlainText(kAringEuro + QStringLiteral(":d=4,o=5,b=63:c"));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("convertRingtoneButton")), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendRingtoneButton")), Qt::LeftButton);
    ASSERT_TRUE(waitForStatus(QStringLiteral(" Ringtone sent to phone")));

    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 2);
    // The text message is logged under both "text" and "m", and both must decode back to the same
    // two characters.
    EXPECT_EQ(log[0].value(QStringLiteral("text")).toString(), kAringEuro);
    EXPECT_EQ(log[0].value(QStringLiteral("m")).toString(), kAringEuro);
    EXPECT_EQ(log[1].value(QStringLiteral("kind")).toString(), QStringLiteral("ringtone"));
    EXPECT_EQ(log[1].value(QStringLiteral("title")).toString(), kAringEuro);
    expectRestored();
}

TEST_F(TextSendE2E, OverHttpsWithATrustedCertificate)
{
    GatewayOptions options;
    options.https = true;
    GatewayProcess gateway(options);
    prepare(gateway, QStringLiteral("1234"), true);
    QFile certificate(gateway.certificatePath());
    ASSERT_TRUE(certificate.open(QIODevice::ReadOnly));
    open(nullptr, certificate.readAll());
    // With flash checked, the service logs the message with kind "flash" instead of "text".
    child<QCheckBox>(QStringLiteral("flashCheckBox"))->setChecked(true);
    typeAndSend(QStringLiteral("Flash over TLS"));
    ASSERT_TRUE(waitForStatus(QStringLiteral(" Message sent to phone")));
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].value(QStringLiteral("kind")).toString(), QStringLiteral("flash"));
    EXPECT_EQ(log[0].value(QStringLiteral("text")).toString(), QStringLiteral("Flash over TLS"));
}

TEST_F(TextSendE2E, ThroughTinyproxy)
{
    GatewayProcess gateway;
    TinyproxyProcess proxy;
    ASSERT_TRUE(proxy.started());
    // extraIni must be set before prepare, because pointAt appends it to pelmora.ini.
    extraIni = "[TCP]\r\nProxy=1\r\nProxyAdress=127.0.0.1\r\nProxyPort=" + QByteArray::number(proxy.port()) + "\r\n";
    prepare(gateway);
    open();
    typeAndSend(kTricky);
    ASSERT_TRUE(waitForStatus(QStringLiteral(" Message sent to phone")));
    ASSERT_EQ(gateway.log().size(), 1);
    EXPECT_EQ(gateway.log()[0].value(QStringLiteral("text")).toString(), kDelivered);
    // The request path appearing in tinyproxy's own log shows that the request really passed
    // through the proxy.
    EXPECT_TRUE(proxy.log().contains(QStringLiteral("sms.asp"))) << proxy.log().toStdString();
}

TEST_F(TextSendE2E, WrongPinAndEmptyBalance)
{
    GatewayProcess gateway;
    prepare(gateway, QStringLiteral("9999"));
    open();
    typeAndSend(QStringLiteral("hello"));
    ASSERT_TRUE(waitForStatus(QStringLiteral(" Invalid Username or PIN")));
    expectRestored();
    EXPECT_TRUE(gateway.log().isEmpty());

    GatewayOptions poor;
    poor.accounts = {{QStringLiteral("demo"), QStringLiteral("1234"), 0}};
    // A second gateway with a zero balance. prepare rewrites the files to point at it, and open()
    // replaces the first window with a new one.
    GatewayProcess empty(poor);
    prepare(empty);
    open();
    typeAndSend(QStringLiteral("hello"));
    ASSERT_TRUE(waitForStatus(QStringLiteral(" SMS account balance not sufficient")));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("balanceLabel"))->text(), QStringLiteral(" No messages left"));
    expectRestored();
}

TEST_F(TextSendE2E, BalanceCheckAnswersAccountOk)
{
    GatewayProcess gateway;
    prepare(gateway);
    open();
    window->checkBalance();
    ASSERT_TRUE(waitForStatus(QStringLiteral(" Account OK")));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("balanceLabel"))->text(),
              QStringLiteral(" You have 50 message left to send"));
    expectRestored();
}

// One gateway fault mode and the status it must lead to. delayMs matters only for "delay", and
// only the start of the status is compared, e.g. " Error: " for "drop".
struct FaultCase
{
    const char *fault;
    int delayMs;
    const char *status; // prefix of the status that must show
};

class ServiceFaults : public TextSendE2E, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(ServiceFaults, EachEndsInItsStatusWithTheButtonsRestored)
{
    const FaultCase &c = GetParam();
    GatewayOptions options;
    options.fault = QString::fromLatin1(c.fault);
    options.delayMs = c.delayMs;
    GatewayProcess gateway(options);
    prepare(gateway);
    open();
    typeAndSend(QStringLiteral("hello"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->status().startsWith(QString::fromLatin1(c.status)); }, 15000))
        << window->status().toStdString();
    expectRestored();
}

// Each case's fault name becomes its test name, so it must stay a valid gtest name made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ServiceFaults,
    ::testing::Values(FaultCase{"code95", 0, " Transmission temporarily failed"},
                      FaultCase{"http500", 0, " Error: 500:Internal Server Error"},
                      FaultCase{"garbage", 0, " Unknown responsecode from server"},
                      FaultCase{"drop", 0, " Error: "},
                      FaultCase{"silent", 0, " No response from server"},
                      FaultCase{"long", 0, " Message sent to phone"},
                      FaultCase{"delay", 80, " Message sent to phone"}),
    [](const auto &row) { return std::string(row.param.fault); });

TEST_F(TextSendE2E, DeadServerIsATransferError)
{
    folder.write(QStringLiteral("pelmora.ini"),
                 "[Service]\r\nHost=127.0.0.1\r\nHttpPort=" + QByteArray::number(freeLoopbackPort()) + "\r\n");
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\n");
    open();
    typeAndSend(QStringLiteral("hello"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->status().startsWith(QStringLiteral(" Error: 1:")); }, 10000))
        << window->status().toStdString();
    expectRestored();
}

} // namespace
