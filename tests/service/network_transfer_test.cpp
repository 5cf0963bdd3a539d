/*
 * Exercises NetworkTransfer against real loopback endpoints: a gateway process, a tinyproxy
 * process, or an in-process QTcpServer scripted by the test. Each test builds a ServiceConfig with
 * loopback() and posts the balance query through post(), which passes kServiceUrl through
 * effectiveUrl and then waits in postAndWait for the finished or failed signal. The tests check
 * the form layout on the wire, how the protocol picks scheme and port, certificate trust, proxy
 * use, the code and text of failures, abort, and the handling of long and oversized replies.
 */
#include "service/network_transfer.h"
#include "support/process_fixtures.h"
#include "transfer_requests.h"

#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Runs one request to the URL it actually goes to and waits for it to
// finish or fail.
Outcome post(NetworkTransfer &transfer, const QString &body = QString::fromLatin1(kQuery), int timeoutMs = 15000)
{
    // effectiveUrl replaces the scheme and port of kServiceUrl with those picked by the transfer's
    // protocol and ServiceConfig, so a gateway on any port is reached even though kServiceUrl
    // names no port.
    return postAndWait(transfer, transfer.effectiveUrl(QString::fromLatin1(kServiceUrl)).toString(), body.toUtf8(),
                       timeoutMs);
}

TEST(NetworkTransfer, PostsTheFormOverHttp)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    NetworkTransfer transfer(loopback(gateway.httpPort()));
    const Outcome outcome = post(transfer);
    ASSERT_TRUE(outcome.ok) << outcome.text.toStdString();
    // The expected reply is the code, balance and version fields split at commas, as splitReply
    // reads them.
    EXPECT_TRUE(outcome.reply.startsWith(QStringLiteral("81,50,2.01")));
    // The running state must already be cleared by the time the outcome signal has been handled.
    EXPECT_FALSE(transfer.isRunning());
}

TEST(NetworkTransfer, SendsAFormPost)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, which is then read back with serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        // Using the socket as the context object ties the lambda's lifetime to the socket.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &received] {
            received += socket->readAll();
            // The request can arrive over several readyRead calls, so it is collected first and
            // answered only once it ends with the form body; Content-Length 2 lets the client
            // finish without the server closing the socket.
            if (received.endsWith(kQuery))
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n81");
        });
    });
    NetworkTransfer transfer(loopback(server.serverPort()));
    ASSERT_TRUE(post(transfer).ok);
    // Only the method, the path taken from kServiceUrl and the content type are checked, not the
    // host or other headers.
    EXPECT_TRUE(received.startsWith("POST /sms/sms.asp HTTP/1.1\r\n")) << received.constData();
    EXPECT_TRUE(received.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n")) << received.constData();
}

TEST(NetworkTransfer, ProtocolDecidesTheSchemeAndPortWhateverTheUrlSays)
{
    // 8080 is the config's HTTP port and 8443 its HTTPS port.
    NetworkTransfer transfer(loopback(8080, 8443));
    transfer.setProtocol(HttpTransfer::Protocol::Https);
    // With Https chosen, the URL's http scheme and default port give way to https and 8443.
    EXPECT_EQ(transfer.effectiveUrl(QString::fromLatin1(kServiceUrl)),
              QUrl(QStringLiteral("https://127.0.0.1:8443/sms/sms.asp")));
    transfer.setProtocol(HttpTransfer::Protocol::Http);
    // The reverse case: an https URL with the Http protocol becomes http on 8080.
    EXPECT_EQ(transfer.effectiveUrl(QStringLiteral("https://127.0.0.1/sms/sms.asp")),
              QUrl(QStringLiteral("http://127.0.0.1:8080/sms/sms.asp")));
}

TEST(NetworkTransfer, HttpsIsRefusedUnlessTheCertificateIsTrusted)
{
    GatewayOptions options;
    options.https = true;
    GatewayProcess gateway(options);
    // The test needs both a started gateway and a non-zero HTTPS port to connect to.
    ASSERT_TRUE(gateway.started() && gateway.httpsPort() > 0) << gateway.output().toStdString();

    NetworkTransfer untrusted(loopback(gateway.httpPort(), gateway.httpsPort()));
    untrusted.setProtocol(HttpTransfer::Protocol::Https);
    const Outcome refused = post(untrusted);
    // answered && !ok means failed was emitted, not that the wait ran out.
    ASSERT_TRUE(refused.answered && !refused.ok);
    // For TLS and socket failures the code is the QNetworkReply::NetworkError value passed as an
    // int.
    EXPECT_EQ(refused.code, QNetworkReply::SslHandshakeFailedError);
    EXPECT_FALSE(refused.text.isEmpty());

    NetworkTransfer trusted(loopback(gateway.httpPort(), gateway.httpsPort()));
    // Trust comes from the gateway's certificate file; the first transfer above had none and was
    // refused.
    trusted.addTrustedCertificates(QSslCertificate::fromPath(gateway.certificatePath()));
    trusted.setProtocol(HttpTransfer::Protocol::Https);
    const Outcome accepted = post(trusted);
    ASSERT_TRUE(accepted.ok) << accepted.text.toStdString();
    EXPECT_TRUE(accepted.reply.startsWith(QStringLiteral("81,50,")));
}

TEST(NetworkTransfer, NamedProxyCarriesTheRequestAndDirectIgnoresTheEnvironment)
{
    GatewayProcess gateway;
    TinyproxyProcess proxy;
    ASSERT_TRUE(gateway.started());
    ASSERT_TRUE(proxy.started());

    NetworkTransfer viaProxy(loopback(gateway.httpPort()));
    // The proxy is given as a "host:port" string.
    viaProxy.setProxy(QStringLiteral("127.0.0.1:") + QString::number(proxy.port()));
    const Outcome proxied = post(viaProxy);
    ASSERT_TRUE(proxied.ok) << proxied.text.toStdString();
    EXPECT_TRUE(proxied.reply.startsWith(QStringLiteral("81,")));
    // The proxy log is polled because it can lag behind the reply that has already reached the
    // client.
    EXPECT_TRUE(QTest::qWaitFor([&] { return proxy.log().contains(QStringLiteral("sms.asp")); }, 3000))
        << proxy.log().toStdString();

    // A dead proxy in the environment must not matter to a direct transfer.
    qputenv("http_proxy", "http://127.0.0.1:9");
    // The transfer is built after the variable is set, so the dead proxy is in the environment for
    // its whole life.
    NetworkTransfer direct(loopback(gateway.httpPort()));
    const Outcome outcome = post(direct);
    // Unset before the assertion so that a failing ASSERT cannot leave the variable set for later
    // tests.
    qunsetenv("http_proxy");
    ASSERT_TRUE(outcome.ok) << outcome.text.toStdString();
}

TEST(NetworkTransfer, RefusedConnectionIsAnErrorWithQtsCodeAndText)
{
    // freeLoopbackPort() gives a port with no listener, so the connection is refused at once.
    NetworkTransfer transfer(loopback(freeLoopbackPort()));
    const Outcome outcome = post(transfer);
    ASSERT_TRUE(outcome.answered && !outcome.ok);
    EXPECT_EQ(outcome.code, QNetworkReply::ConnectionRefusedError);
    // The match ignores case, since only the word in Qt's message text is checked.
    EXPECT_TRUE(outcome.text.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << outcome.text.toStdString();
}

TEST(NetworkTransfer, HttpErrorStatusIsAnErrorWithItsReason)
{
    GatewayOptions options;
    options.fault = QStringLiteral("http500");
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    NetworkTransfer transfer(loopback(gateway.httpPort()));
    const Outcome outcome = post(transfer);
    ASSERT_TRUE(outcome.answered && !outcome.ok);
    // For an HTTP error status the code is the status number itself and the text is the reason
    // phrase, unlike the QNetworkReply codes used for socket errors.
    EXPECT_EQ(outcome.code, 500);
    EXPECT_EQ(outcome.text, QStringLiteral("Internal Server Error"));
}

TEST(NetworkTransfer, AbortEndsTheRequestWithoutASignal)
{
    GatewayOptions options;
    // A "silent" gateway never answers, so the request stays running until it is aborted.
    options.fault = QStringLiteral("silent");
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    NetworkTransfer transfer(loopback(gateway.httpPort()));
    QSignalSpy finished(&transfer, &HttpTransfer::finished);
    QSignalSpy failed(&transfer, &HttpTransfer::failed);
    // Posted directly instead of through post(), because the test must act while the request is
    // still running.
    transfer.post(QString::fromLatin1(kServiceUrl), QByteArray(kQuery));
    QTest::qWait(100);
    EXPECT_TRUE(transfer.isRunning());
    transfer.abort();
    EXPECT_FALSE(transfer.isRunning());
    // The 200 ms wait gives any queued signal time to arrive; a zero count shows abort emits
    // neither finished nor failed.
    QTest::qWait(200);
    EXPECT_EQ(finished.count() + failed.count(), 0);
}

TEST(NetworkTransfer, LongReplyArrivesWhole)
{
    GatewayOptions options;
    options.fault = QStringLiteral("long");
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    NetworkTransfer transfer(loopback(gateway.httpPort()));
    const Outcome outcome = post(transfer);
    ASSERT_TRUE(outcome.ok) << outcome.text.toStdString();
    const QString reply = outcome.reply;
    // More than 1024 characters, and it still ends with the ",50,2.01" fields, so the whole body
    // was read.
    EXPECT_GT(reply.size(), 1024);
    EXPECT_TRUE(reply.startsWith(QStringLiteral("81")));
    // trimmed() drops the trailing line end before the last fields are compared.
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
            // The header promises 10,000,000 bytes, and each readyRead adds 200 * 1024 = 204,800
            // more, over three times the 65536 limit named in the error text.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10000000\r\n\r\n");
            socket->write(QByteArray(200 * 1024, '9'));
        });
    });
    NetworkTransfer transfer(loopback(server.serverPort()));
    const Outcome outcome = post(transfer);
    ASSERT_TRUE(outcome.answered && !outcome.ok);
    EXPECT_TRUE(outcome.text.contains(QStringLiteral("65536"))) << outcome.text.toStdString();
    // Cutting off the reply also ends the running state.
    EXPECT_FALSE(transfer.isRunning());
}

} // namespace
