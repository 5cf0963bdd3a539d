// The message page's answers, the faults on demand, HTTPS and the listening
// rules of the local messaging service, seen from a plain HTTP client.

#include "gateway/gateway_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pelmora::test {
namespace {

// A text message "Hi" from the demo account, in the send layout.
const QByteArray kTextBody = "N=4670123&UID=demo&O=Me&PW=1234&VER=2.01&M=Hi";
// Balance query for the demo account, marked by N=?. The rows expect code 81, the balance and the
// version, and no log entry.
const QByteArray kQueryBody = "UID=demo&PW=1234&VER=2.01&N=?";

// A hex payload from the demo account: a header segment and that many data
// octets.
QByteArray payloadBody(const QByteArray &headerSegment, int dataOctets)
{
    // Builds "M=|header|data" with the data written as hex zeros, two characters per octet. For
    // example, dataOctets 133 gives 266 '0' characters after the second bar.
    return "N=4670123&UID=demo&O=0&PW=1234&VER=2.01&M=|" + headerSegment + "|" + QByteArray(dataOctets * 2, '0');
}

// Header segments: 01, the length, then the user data header of 7 octets
// (ports) or 12 (a part of a picture message: concatenation and ports).
const QByteArray kRingtoneHeader = "010706050415810000";
// Differs from the ringtone header only in one octet, so its size limit is the same.
const QByteArray kOperatorLogoHeader = "010706050415820000";
const QByteArray kCallerGroupHeader = "010706050415830000";
// Its user data header is 12 octets, so 128 data octets fill the 140 limit where the port-only
// headers allow 133.
const QByteArray kPicturePartHeader = "010C0B00032A03010504158A0000";

// One row of the reply table: the starting balance, the posted body, the exact expected reply text
// and the expected log count.
struct ReplyCase
{
    const char *name;
    // The only account the test configures, so any other UID or PIN is unknown to the gateway.
    int balance; // of the demo account
    QByteArray body;
    QByteArray reply;
    // Counts entries in the gateway's delivery log after the single request, not the messages
    // charged.
    int delivered; // log entries afterwards
};

// gtest prints a parameter through this overload in failure output, so a failing row shows its
// name instead of raw bytes.
void PrintTo(const ReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class GatewayReplies : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P(GatewayReplies, AnswersTheCodeAndBalance)
{
    const ReplyCase &c = GetParam();
    GatewayOptions options;
    // Replaces the account list, so the row's balance is the demo account's starting balance.
    options.accounts = {{QStringLiteral("demo"), QStringLiteral("1234"), c.balance}};
    GatewayProcess gateway(options);
    // On a failed start the gateway's console output is printed to help diagnose it.
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();

    const HttpAnswer answer = sendToGateway(gateway, c.body);

    EXPECT_EQ(answer.status, 200);
    // Compared as std::string so gtest prints both texts readably on mismatch.
    EXPECT_EQ(answer.body.toStdString(), c.reply.toStdString());
    EXPECT_EQ(gateway.log().size(), c.delivered);
}

// The name generator turns each row's name into the test name, so names must stay valid gtest
// identifiers without spaces or symbols.
INSTANTIATE_TEST_SUITE_P(
    Table, GatewayReplies,
    ::testing::Values(
        ReplyCase{"QueryOk", 50, kQueryBody, "81,50,2.01", 0},
        ReplyCase{"QueryOkWithEmptyBalance", 0, kQueryBody, "81,0,2.01", 0},
        ReplyCase{"QueryBadPin", 50, "UID=demo&PW=9999&VER=2.01&N=?", "99,0,2.01", 0},
        ReplyCase{"QueryUnknownUser", 50, "UID=nobody&PW=1234&VER=2.01&N=?", "99,0,2.01", 0},
        ReplyCase{"QueryWithoutAccount", 50, "UID=&PW=&VER=2.01&N=?", "99,0,2.01", 0},
        ReplyCase{"SendOk", 50, kTextBody, "01,49,2.01", 1},
        ReplyCase{"SendLastMessage", 1, kTextBody, "01,0,2.01", 1},
        ReplyCase{"SendBadPin", 50, "N=4670123&UID=demo&O=Me&PW=4321&VER=2.01&M=Hi", "99,0,2.01", 0},
        ReplyCase{"SendEmptyBalance", 0, kTextBody, "98,0,2.01", 0},
        ReplyCase{"RecipientWithoutDigits", 50, "N=abc&UID=demo&O=Me&PW=1234&VER=2.01&M=Hi", "96,50,2.01", 0},
        ReplyCase{"EmptyRecipient", 50, "N=&UID=demo&O=Me&PW=1234&VER=2.01&M=Hi", "96,50,2.01", 0},
        ReplyCase{"MissingN", 50, "UID=demo&O=Me&PW=1234&VER=2.01&M=Hi", "97,50,2.01", 0},
        ReplyCase{"MissingUid", 50, "N=4670123&O=Me&PW=1234&VER=2.01&M=Hi", "97,0,2.01", 0},
        ReplyCase{"MissingPw", 50, "N=4670123&UID=demo&O=Me&VER=2.01&M=Hi", "97,0,2.01", 0},
        ReplyCase{"MissingVer", 50, "N=4670123&UID=demo&O=Me&PW=1234&M=Hi", "97,50,2.01", 0},
        ReplyCase{"MissingM", 50, "N=4670123&UID=demo&O=Me&PW=1234&VER=2.01", "97,50,2.01", 0},
        ReplyCase{"EmptyM", 50, "N=4670123&UID=demo&O=Me&PW=1234&VER=2.01&M=", "97,50,2.01", 0},
        ReplyCase{"LowerCaseHexPayload", 50,
                  "N=4670123&UID=demo&O=0&PW=1234&VER=2.01&M=|010706050415810000|024a3a4d85898c04000710922800",
                  "97,50,2.01", 0},
        ReplyCase{"OddHexPayload", 50, "N=4670123&UID=demo&O=0&PW=1234&VER=2.01&M=|010706050415810000|024A3",
                  "97,50,2.01", 0},
        ReplyCase{"NonHexPayload", 50, "N=4670123&UID=demo&O=0&PW=1234&VER=2.01&M=|0107060504158100ZZ|0000",
                  "97,50,2.01", 0},
        // One short message holds 140 octets of user data header and data.
        ReplyCase{"RingtoneOf140Octets", 50, payloadBody(kRingtoneHeader, 133), "01,49,2.01", 1},
        ReplyCase{"RingtoneOf141Octets", 50, payloadBody(kRingtoneHeader, 134), "97,50,2.01", 0},
        ReplyCase{"OperatorLogoOf140Octets", 50, payloadBody(kOperatorLogoHeader, 133), "01,49,2.01", 1},
        ReplyCase{"OperatorLogoOf141Octets", 50, payloadBody(kOperatorLogoHeader, 134), "97,50,2.01", 0},
        ReplyCase{"CallerGroupGraphicOf140Octets", 50, payloadBody(kCallerGroupHeader, 133), "01,49,2.01", 1},
        ReplyCase{"CallerGroupGraphicOf141Octets", 50, payloadBody(kCallerGroupHeader, 134), "97,50,2.01", 0},
        // The first of three parts: taken and held for the others.
        ReplyCase{"PicturePartOf140Octets", 50, payloadBody(kPicturePartHeader, 128), "01,49,2.01", 0},
        ReplyCase{"PicturePartOf141Octets", 50, payloadBody(kPicturePartHeader, 129), "97,50,2.01", 0},
        // Texts are not counted in octets.
        ReplyCase{"TextOf300Characters", 50, "N=4670123&UID=demo&O=Me&PW=1234&VER=2.01&M=" + QByteArray(300, 'a'),
                  "01,49,2.01", 1}),
    [](const ::testing::TestParamInfo<ReplyCase> &row) { return std::string(row.param.name); });

// Checks that a balance of 2 allows exactly two sends and the third gets code 98. The query still
// answers 81 at zero, and the second account keeps its own 7.
TEST(GatewayBalance, DecrementsPerMessageAndRunsOut)
{
    GatewayOptions options;
    options.accounts = {{QStringLiteral("demo"), QStringLiteral("1234"), 2},
                        {QStringLiteral("other"), QStringLiteral("9"), 7}};
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());

    EXPECT_EQ(sendToGateway(gateway, kTextBody).body, "01,1,2.01");
    EXPECT_EQ(sendToGateway(gateway, kTextBody).body, "01,0,2.01");
    EXPECT_EQ(sendToGateway(gateway, kTextBody).body, "98,0,2.01");
    EXPECT_EQ(sendToGateway(gateway, kQueryBody).body, "81,0,2.01");
    // Another account's balance is its own.
    EXPECT_EQ(sendToGateway(gateway, "UID=other&PW=9&VER=2.01&N=?").body, "81,7,2.01");
    // Only the two charged sends reach the log. The refused send and the queries add nothing.
    EXPECT_EQ(gateway.log().size(), 2);
}

// Without configured accounts the rows elsewhere expect demo with balance 50, so only the version
// part of the reply changes here.
TEST(GatewayBalance, AnnouncesTheConfiguredVersion)
{
    GatewayOptions options;
    options.version = QStringLiteral("2.10");
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());

    EXPECT_EQ(sendToGateway(gateway, kQueryBody).body, "81,50,2.10");
}

// The three parts of a picture message without text, reference 0x17.
QList<QByteArray> pictureParts()
{
    // 16 + 504 = 520 hex characters (260 octets). Slices of 256 characters give two parts of 128
    // octets and a last part of 4. Each part plus its 12-octet header stays within 140.
    const QByteArray body = "3002010000481C01" + QByteArray(504, '0');
    QList<QByteArray> parts;
    for (int p = 0; p < 3; ++p) {
        // The fixed header text differs between parts only in the digit from p + 1, counting 1 to
        // 3.
        parts.append("N=4670123&UID=demo&O=00000000000&PW=1234&VER=2.01&M=|010C0B000317030" +
                     QByteArray::number(p + 1) + "0504158A0000|" + body.mid(p * 256, 256));
    }
    return parts;
}

// Each part is charged when it arrives: 5, then 4, 3 and 2. Nothing is logged until the third part
// completes the picture, which then appears as one entry.
TEST(GatewayBalance, ChargesAPictureMessagePerPart)
{
    GatewayOptions options;
    options.accounts = {{QStringLiteral("demo"), QStringLiteral("1234"), 5}};
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());

    const QList<QByteArray> parts = pictureParts();
    EXPECT_EQ(sendToGateway(gateway, parts[0]).body, "01,4,2.01");
    EXPECT_EQ(sendToGateway(gateway, parts[1]).body, "01,3,2.01");
    EXPECT_EQ(gateway.log().size(), 0);
    EXPECT_EQ(sendToGateway(gateway, parts[2]).body, "01,2,2.01");
    EXPECT_EQ(sendToGateway(gateway, kQueryBody).body, "81,2,2.01");
    ASSERT_EQ(gateway.log().size(), 1);
    EXPECT_EQ(gateway.log()[0].value(u"kind").toString(), u"picture");
    // The logged balance is the balance after the last part was charged.
    EXPECT_EQ(gateway.log()[0].value(u"balance").toInt(), 2);
}

// With balance 2 the third part is refused with 98. The picture stays incomplete, so nothing is
// logged even though two parts were charged.
TEST(GatewayBalance, RefusesThePartThatFindsNoBalance)
{
    GatewayOptions options;
    options.accounts = {{QStringLiteral("demo"), QStringLiteral("1234"), 2}};
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());

    const QList<QByteArray> parts = pictureParts();
    EXPECT_EQ(sendToGateway(gateway, parts[0]).body, "01,1,2.01");
    EXPECT_EQ(sendToGateway(gateway, parts[1]).body, "01,0,2.01");
    EXPECT_EQ(sendToGateway(gateway, parts[2]).body, "98,0,2.01");
    EXPECT_TRUE(gateway.log().isEmpty());
}

// Reply means an HTTP 200 answer whose fields are checked. The other outcomes are HTTP 500, a
// closed connection, and the client's timeout.
enum class Outcome { Reply, ServerError, Closed, NoAnswer };

struct FaultCase
{
    // Passed unchanged as the gateway's fault option and used as the test name.
    const char *fault;
    int delayMs;
    // Kept short only for the silent row, so that test ends by the client giving up.
    int clientTimeoutMs;
    Outcome outcome;
    // Compared after trimming, so padding around the code in a faulty reply does not fail the row.
    QByteArray code; // as the program reads it, blanks trimmed
    QByteArray balance;
    QByteArray version;
    // Lower bound on the whole body length; the long row expects more than 3000 characters.
    int minLength;
    // Lower bound on the measured round trip; the delay row asks for 1500 ms and expects at least
    // 1400.
    int minElapsedMs;
    int delivered;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.fault;
}

class GatewayFaults : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(GatewayFaults, MisbehavesAsAsked)
{
    const FaultCase &c = GetParam();
    GatewayOptions options;
    options.fault = QString::fromLatin1(c.fault);
    options.delayMs = c.delayMs;
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();

    // Posts directly so the row's client timeout applies to the request.
    const HttpAnswer answer =
        httpPost(gatewayUrl(gateway, QStringLiteral("/sms/sms.asp")), kTextBody, c.clientTimeoutMs);

    switch (c.outcome) {
    case Outcome::Reply: {
        EXPECT_EQ(answer.status, 200);
        EXPECT_GE(answer.body.size(), c.minLength);
        // The garbage row expects code and balance empty and the whole text as version, so a reply
        // without commas must land that way.
        const ReplyFields fields = splitReply(answer.body);
        EXPECT_EQ(fields.code.trimmed().toStdString(), c.code.toStdString());
        EXPECT_EQ(fields.balance.toStdString(), c.balance.toStdString());
        EXPECT_EQ(fields.version.toStdString(), c.version.toStdString());
        EXPECT_GE(answer.elapsedMs, c.minElapsedMs);
        break;
    }
    case Outcome::ServerError:
        EXPECT_EQ(answer.status, 500);
        break;
    // Drop must close the connection before any status or body, and without running into the
    // client timeout.
    case Outcome::Closed:
        EXPECT_FALSE(answer.timedOut);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.error, QNetworkReply::RemoteHostClosedError);
        EXPECT_TRUE(answer.body.isEmpty());
        break;
    case Outcome::NoAnswer:
        EXPECT_TRUE(answer.timedOut);
        EXPECT_EQ(answer.status, 0);
        break;
    }
    // A delayed or long reply still delivers one message. Faults that answer with an error or no
    // reply deliver none.
    EXPECT_EQ(gateway.log().size(), c.delivered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GatewayFaults,
    ::testing::Values(FaultCase{"delay", 1500, 15000, Outcome::Reply, "01", "49", "2.01", 0, 1400, 1},
                      FaultCase{"long", 0, 15000, Outcome::Reply, "01", "49", "2.01", 3001, 0, 1},
                      FaultCase{"code95", 0, 15000, Outcome::Reply, "95", "50", "2.01", 0, 0, 0},
                      FaultCase{"garbage", 0, 15000, Outcome::Reply, "", "", "garbage", 0, 0, 0},
                      FaultCase{"http500", 0, 15000, Outcome::ServerError, "", "", "", 0, 0, 0},
                      FaultCase{"drop", 0, 15000, Outcome::Closed, "", "", "", 0, 0, 0},
                      FaultCase{"silent", 0, 1500, Outcome::NoAnswer, "", "", "", 0, 0, 0}),
    [](const ::testing::TestParamInfo<FaultCase> &row) { return std::string(row.param.fault); });

// Checks that the long reply's fields lie past the first 1024 characters, so a client must read
// the whole body to find them.
TEST(GatewayFaultLong, ReadInOneChunkHasNoFields)
{
    GatewayOptions options;
    options.fault = QStringLiteral("long");
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());

    const QByteArray reply = sendToGateway(gateway, kTextBody).body;

    // A reader that stopped after its first 1024 characters would not find the fields.
    EXPECT_GT(reply.size(), 3000);
    EXPECT_FALSE(reply.left(1024).contains(','));
}

TEST(GatewayShutdown, StopsOnSigtermWhileHoldingARequest)
{
    QTemporaryDir dir;
    QProcess process;
    // Port 0 lets the system pick a free port, which the gateway reports on its first console
    // line.
    process.start(QStringLiteral(PELMORA_GATEWAY_PATH),
                  {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--fault"),
                   QStringLiteral("silent")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForReadyRead(10000));
    const QByteArray line = process.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("listening http 127.0.0.1:")) << line.toStdString();
    const int port = line.mid(line.lastIndexOf(':') + 1).toInt();

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/sms/sms.asp").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The reply belongs to the caller and is deleted at the end; the request only goes out while
    // events are processed below.
    QNetworkReply *reply = manager.post(request, kTextBody);
    // The gateway tells on its console once it holds the request.
    QByteArray console;
    QElapsedTimer clock;
    clock.start();
    // Console output is appended, since "holding" may arrive split across reads. Processing events
    // lets the network manager send the post meanwhile.
    while (!console.contains("holding") && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        console += process.readAll();
    }
    ASSERT_TRUE(console.contains("holding"));

    clock.restart();
    // Sends the terminate request (SIGTERM on Unix). The gateway must exit normally with code 0
    // within 4 s while still holding the request.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(4000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_LT(clock.elapsed(), 4000);
    // Waits for the client side to see the connection end after the process is gone.
    while (!reply->isFinished() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(reply->isFinished());
    // Status 0 means the held request never received an HTTP answer.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);
    delete reply;
}

TEST(GatewayHttps, AnswersOverBothListeners)
{
    GatewayOptions options;
    options.https = true;
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    // The HTTPS listener must report its own port besides the plain one.
    ASSERT_GT(gateway.httpsPort(), 0);

    // The gateway's certificate is passed to the client to trust it, so the handshake can
    // complete.
    const HttpAnswer secure = httpPost(gatewayUrl(gateway, QStringLiteral("/sms/sms.asp"), true), kTextBody, 15000,
                                       gateway.certificatePath());
    EXPECT_EQ(secure.error, QNetworkReply::NoError);
    EXPECT_EQ(secure.body, "01,49,2.01");
    // The plain listener sees the balance the HTTPS send left, so both listeners share one account
    // store.
    EXPECT_EQ(sendToGateway(gateway, kQueryBody).body, "81,49,2.01");
    ASSERT_EQ(gateway.log().size(), 1);
    EXPECT_EQ(gateway.log()[0].value(u"text").toString(), u"Hi");
}

TEST(GatewayHttps, IsRefusedWithoutTrustingTheCertificate)
{
    GatewayOptions options;
    options.https = true;
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());

    // Without the certificate path the client rejects the gateway's certificate, and the request
    // never reaches the message handler.
    const HttpAnswer answer = httpPost(gatewayUrl(gateway, QStringLiteral("/sms/sms.asp"), true), kTextBody);
    EXPECT_EQ(answer.error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(gateway.log().isEmpty());
}

class GatewayRefusesPublicAddress : public ::testing::TestWithParam<const char *>
{
};

// A non-loopback or wildcard listen address must stop the program with a nonzero exit. It must not
// report listening, and its error output must name --public.
TEST_P(GatewayRefusesPublicAddress, WithoutPublic)
{
    const RunResult result = runProgram(QStringLiteral(PELMORA_GATEWAY_PATH),
                                        {QStringLiteral("--listen"), QString::fromLatin1(GetParam())}, {}, 10000);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.out.contains("listening"));
    EXPECT_TRUE(result.err.contains("--public")) << result.err.toStdString();
}

// The HTTPS listener is held to the same address rule as the plain one.
TEST_P(GatewayRefusesPublicAddress, ForHttpsToo)
{
    const RunResult result = runProgram(QStringLiteral(PELMORA_GATEWAY_PATH),
                                        {QStringLiteral("--listen-https"), QString::fromLatin1(GetParam()),
                                         QStringLiteral("--cert"), QStringLiteral("c.pem"), QStringLiteral("--key"),
                                         QStringLiteral("k.pem")},
                                        {}, 10000);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("--public")) << result.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Addresses, GatewayRefusesPublicAddress,
                         ::testing::Values("0.0.0.0:0", "[::]:0", "192.0.2.1:0", "example.org:0", "128.0.0.1:0"));

TEST(GatewayListening, TakesOtherLoopbackAddresses)
{
    GatewayOptions options;
    options.extraArguments = {QStringLiteral("--listen"), QStringLiteral("127.0.0.2:0")};
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    EXPECT_TRUE(gateway.output().startsWith(u"listening http 127.0.0.2:"));
}

TEST(GatewayListening, TakesAnyAddressWhenPublic)
{
    GatewayOptions options;
    // With --public even the wildcard address is taken, and requests are still answered.
    options.extraArguments = {QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0"), QStringLiteral("--public")};
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    EXPECT_TRUE(gateway.output().startsWith(u"listening http 0.0.0.0:"));
    EXPECT_EQ(sendToGateway(gateway, kQueryBody).body, "81,50,2.01");
}

struct PageCase
{
    const char *path;
    const char *query;
};

class GatewayWebPages : public ::testing::TestWithParam<PageCase>
{
};

// The query carries HTML in the UID and a distinctive PIN. Each page must show the user escaped,
// never raw, and must never echo the PIN.
TEST_P(GatewayWebPages, ShowTheUserButNeverThePin)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());

    const HttpAnswer page =
        httpGet(gatewayUrl(gateway, QString::fromLatin1(GetParam().path) + QString::fromLatin1(GetParam().query)));

    EXPECT_EQ(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    EXPECT_TRUE(html.contains(u"<title>Pelmora")) << html.toStdString();
    EXPECT_TRUE(html.contains(u"&lt;b&gt;demo")) << html.toStdString();
    EXPECT_FALSE(html.contains(u"<b>demo"));
    EXPECT_FALSE(html.contains(u"Zq7pin"));
}

INSTANTIATE_TEST_SUITE_P(Pages, GatewayWebPages,
                         ::testing::Values(PageCase{"/buy/buy.asp", "?UID=<b>demo&PWD=Zq7pin&Ver=2.01"},
                                           PageCase{"/logolib/logo.asp", "?UID=<b>demo&PW=Zq7pin&Ver=2.01"},
                                           PageCase{"/ringlib/ring.asp", "?UID=<b>demo&PW=Zq7pin&Ver=2.01"},
                                           PageCase{"/upgrade/upgrade.asp", "?UID=<b>demo&PWD=Zq7pin&Ver=2.01"},
                                           PageCase{"/signup.asp",
                                                    "?UType=New&AssetNum=PLMR02&UID=<b>demo&PWD=Zq7pin&Ver=2.01"}));

TEST(GatewayRobustness, RefusesAnOversizedBodyAndKeepsServing)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());

    // Adds 200 KiB (204800 bytes) of 'x' after a valid send body.
    const HttpAnswer big = sendToGateway(gateway, kTextBody + QByteArray(200 * 1024, 'x'));
    // Refused with 413, or cut off while the client still writes.
    EXPECT_TRUE(big.status == 413 || big.status == 0) << big.status;
    // Whichever way the oversized body was refused, no message may be delivered.
    EXPECT_TRUE(gateway.log().isEmpty());
    // The follow-up query proves the gateway still serves after the refusal, with the balance
    // untouched at 50.
    EXPECT_EQ(sendToGateway(gateway, kQueryBody).body, "81,50,2.01");
}

} // namespace
} // namespace pelmora::test
