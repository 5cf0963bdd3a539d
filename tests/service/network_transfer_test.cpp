#include "service/network_transfer.h"
#include "support/process_fixtures.h"

#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelmora;
using namespace pelmora::test;

namespace {

constexpr auto kQuery = "UID=demo&PW=1234&VER=2.01&N=?";

ServiceConfig loopback(int httpPort, int httpsPort = 443)
{
    ServiceConfig service;
    service.Host = QStringLiteral("127.0.0.1");
    service.HttpPort = httpPort;
    service.HttpsPort = httpsPort;
    return service;
}

// Runs one request and waits for its state change; -1 when none came.
int execute(NetworkTransfer &transfer, const QString &body = QString::fromLatin1(kQuery), int timeoutMs = 15000)
{
    QSignalSpy spy(&transfer, &TransferControl::StateChanged);
    transfer.Execute(transfer.effectiveUrl(QStringLiteral("http://127.0.0.1/sms/sms.asp")).toString(),
                     QStringLiteral("POST"), body, QString::fromLatin1(kFormHeader));
    if (!spy.wait(timeoutMs))
        return -1;
    return spy.first().first().toInt();
}

QString readAll(NetworkTransfer &transfer, int *pieces = nullptr)
{
    QString text;
    int count = 0;
    for (QString piece = transfer.GetChunk(1024); !piece.isEmpty(); piece = transfer.GetChunk(1024)) {
        EXPECT_LE(piece.size(), 1024);
        text += piece;
        ++count;
    }
    if (pieces)
        *pieces = count;
    return text;
}

TEST(NetworkTransfer, PostsTheFormOverHttpAndReadsThePieces)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    NetworkTransfer transfer(loopback(gateway.httpPort()));
    ASSERT_EQ(execute(transfer), TransferControl::ResponseCompleted);
    EXPECT_TRUE(readAll(transfer).startsWith(QStringLiteral("81,50,2.01")));
    EXPECT_FALSE(transfer.StillExecuting());
}

TEST(NetworkTransfer, ProtocolDecidesTheSchemeAndPortWhateverTheUrlSays)
{
    NetworkTransfer transfer(loopback(8080, 8443));
    transfer.setProtocol(TransferControl::Protocol::Https);
    EXPECT_EQ(transfer.effectiveUrl(QStringLiteral("http://127.0.0.1/sms/sms.asp")),
              QUrl(QStringLiteral("https://127.0.0.1:8443/sms/sms.asp")));
    transfer.setProtocol(TransferControl::Protocol::Http);
    EXPECT_EQ(transfer.effectiveUrl(QStringLiteral("https://127.0.0.1/sms/sms.asp")),
              QUrl(QStringLiteral("http://127.0.0.1:8080/sms/sms.asp")));
}

TEST(NetworkTransfer, HttpsIsRefusedUnlessTheCertificateIsTrusted)
{
    GatewayOptions options;
    options.https = true;
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started() && gateway.httpsPort() > 0) << gateway.output().toStdString();

    NetworkTransfer untrusted(loopback(gateway.httpPort(), gateway.httpsPort()));
    untrusted.setProtocol(TransferControl::Protocol::Https);
    ASSERT_EQ(execute(untrusted), TransferControl::Error);
    EXPECT_EQ(untrusted.ResponseCode(), QNetworkReply::SslHandshakeFailedError);
    EXPECT_FALSE(untrusted.ResponseInfo().isEmpty());

    NetworkTransfer trusted(loopback(gateway.httpPort(), gateway.httpsPort()));
    trusted.addTrustedCertificates(QSslCertificate::fromPath(gateway.certificatePath()));
    trusted.setProtocol(TransferControl::Protocol::Https);
    ASSERT_EQ(execute(trusted), TransferControl::ResponseCompleted);
    EXPECT_TRUE(readAll(trusted).startsWith(QStringLiteral("81,50,")));
}

TEST(NetworkTransfer, NamedProxyCarriesTheRequestAndDirectIgnoresTheEnvironment)
{
    GatewayProcess gateway;
    TinyproxyProcess proxy;
    ASSERT_TRUE(gateway.started());
    ASSERT_TRUE(proxy.started());

    NetworkTransfer viaProxy(loopback(gateway.httpPort()));
    viaProxy.setAccessType(TransferControl::AccessType::NamedProxy);
    viaProxy.setProxy(QStringLiteral("127.0.0.1:") + QString::number(proxy.port()));
    ASSERT_EQ(execute(viaProxy), TransferControl::ResponseCompleted);
    EXPECT_TRUE(readAll(viaProxy).startsWith(QStringLiteral("81,")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return proxy.log().contains(QStringLiteral("sms.asp")); }, 3000))
        << proxy.log().toStdString();

    // A dead proxy in the environment must not matter to a direct transfer.
    qputenv("http_proxy", "http://127.0.0.1:9");
    NetworkTransfer direct(loopback(gateway.httpPort()));
    const int state = execute(direct);
    qunsetenv("http_proxy");
    ASSERT_EQ(state, TransferControl::ResponseCompleted);
}

TEST(NetworkTransfer, RefusedConnectionIsAnErrorWithQtsCodeAndText)
{
    NetworkTransfer transfer(loopback(freeLoopbackPort()));
    ASSERT_EQ(execute(transfer), TransferControl::Error);
    EXPECT_EQ(transfer.ResponseCode(), QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(transfer.ResponseInfo().contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << transfer.ResponseInfo().toStdString();
}

TEST(NetworkTransfer, HttpErrorStatusIsAnErrorWithItsReason)
{
    GatewayOptions options;
    options.fault = QStringLiteral("http500");
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    NetworkTransfer transfer(loopback(gateway.httpPort()));
    ASSERT_EQ(execute(transfer), TransferControl::Error);
    EXPECT_EQ(transfer.ResponseCode(), 500);
    EXPECT_EQ(transfer.ResponseInfo(), QStringLiteral("Internal Server Error"));
}

TEST(NetworkTransfer, CancelEndsTheRequestWithoutAnEvent)
{
    GatewayOptions options;
    options.fault = QStringLiteral("silent");
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    NetworkTransfer transfer(loopback(gateway.httpPort()));
    QSignalSpy spy(&transfer, &TransferControl::StateChanged);
    transfer.Execute(QStringLiteral("http://127.0.0.1/sms/sms.asp"), QStringLiteral("POST"),
                     QString::fromLatin1(kQuery), QString::fromLatin1(kFormHeader));
    QTest::qWait(100);
    EXPECT_TRUE(transfer.StillExecuting());
    transfer.Cancel();
    EXPECT_FALSE(transfer.StillExecuting());
    QTest::qWait(200);
    EXPECT_EQ(spy.count(), 0);
}

TEST(NetworkTransfer, LongReplyIsHandedOutInPieces)
{
    GatewayOptions options;
    options.fault = QStringLiteral("long");
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    NetworkTransfer transfer(loopback(gateway.httpPort()));
    ASSERT_EQ(execute(transfer), TransferControl::ResponseCompleted);
    int pieces = 0;
    const QString reply = readAll(transfer, &pieces);
    EXPECT_GT(reply.size(), 1024);
    EXPECT_EQ(pieces, (reply.size() + 1023) / 1024);
    EXPECT_TRUE(reply.startsWith(QStringLiteral("81")));
    EXPECT_TRUE(reply.trimmed().endsWith(QStringLiteral(",50,2.01"))) << reply.right(20).toStdString();
}

TEST(NetworkTransfer, OversizedReplyIsCutOffAsAnError)
{
    // A server that never stops talking.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10000000\r\n\r\n");
            socket->write(QByteArray(200 * 1024, '9'));
        });
    });
    NetworkTransfer transfer(loopback(server.serverPort()));
    ASSERT_EQ(execute(transfer), TransferControl::Error);
    EXPECT_TRUE(transfer.ResponseInfo().contains(QStringLiteral("65536"))) << transfer.ResponseInfo().toStdString();
    EXPECT_FALSE(transfer.StillExecuting());
}

} // namespace
