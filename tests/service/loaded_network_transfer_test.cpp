/*
 * Exercises LoadedNetworkTransfer, an HttpTransfer whose work is done by a network module loaded
 * from a file, against a gateway process and a tinyproxy process. Each test posts the balance
 * query through post() and reads the Outcome. The tests check that protocol and proxy apply per
 * request, that only the given PEM text and the system certificates are trusted, and that an
 * unusable module turns every request into a later failed signal. The failure tests point at a
 * module path in a temporary folder and need no gateway.
 */
#include "service/loaded_network_transfer.h"
#include "support/process_fixtures.h"
#include "support/temp_folder.h"
#include "transfer_requests.h"

#include <QFile>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// QNetworkReply::SslHandshakeFailedError, QNetworkReply::UnknownNetworkError.
constexpr int kSslHandshakeFailed = 6;
constexpr int kUnknownNetworkError = 99;

// EXPECT rather than ASSERT, since ASSERT cannot be used in a helper that returns a value; a
// failed open yields empty bytes and the test fails on those.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Runs one balance query and waits for it to finish or fail.
Outcome post(HttpTransfer &transfer, int timeoutMs = 15000)
{
    // Each call is a new request on the same transfer, so a setting changed between calls shows up
    // per request.
    return postAndWait(transfer, QString::fromLatin1(kServiceUrl), QByteArray(kQuery), timeoutMs);
}

// The module beside the test programs does the work, as it does beside
// pelmora in a build tree. Its protocol is the one of each request, set on
// the transfer at any time before it.
TEST(LoadedNetworkTransfer, EachRequestGoesWithTheProtocolSetBeforeIt)
{
    GatewayOptions options;
    options.https = true;
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started() && gateway.httpsPort() > 0) << gateway.output().toStdString();
    // Both ports are given so one transfer can reach the gateway by HTTP and by HTTPS.
    LoadedNetworkTransfer transfer(loopback(gateway.httpPort(), gateway.httpsPort()));

    const Outcome plain = post(transfer);
    ASSERT_TRUE(plain.ok) << plain.text.toStdString();
    EXPECT_TRUE(plain.reply.startsWith(QStringLiteral("81,50,2.01"))) << plain.reply.toStdString();
    // Once the outcome is in, the transfer is free for the next request.
    EXPECT_FALSE(transfer.isRunning());

    // The service's certificate is not trusted: HTTPS fails, so it was HTTPS.
    transfer.setProtocol(HttpTransfer::Protocol::Https);
    const Outcome secure = post(transfer);
    ASSERT_TRUE(secure.answered && !secure.ok);
    EXPECT_EQ(secure.code, kSslHandshakeFailed) << secure.text.toStdString();

    // Back on HTTP the next request succeeds again, so nothing carries over from the failed one.
    transfer.setProtocol(HttpTransfer::Protocol::Http);
    EXPECT_TRUE(post(transfer).ok);
}

// The proxy of each request, named or none: direct ignores the environment.
TEST(LoadedNetworkTransfer, EachRequestGoesThroughTheProxySetBeforeIt)
{
    GatewayProcess gateway;
    TinyproxyProcess proxy;
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    ASSERT_TRUE(proxy.started());
    LoadedNetworkTransfer transfer(loopback(gateway.httpPort()));

    // The proxy is named as host and port without a scheme.
    transfer.setProxy(QStringLiteral("127.0.0.1:") + QString::number(proxy.port()));
    const Outcome proxied = post(transfer);
    ASSERT_TRUE(proxied.ok) << proxied.text.toStdString();
    // The proxy's log can lag behind the reply, hence the wait for the page to show up once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.log().count(QStringLiteral("sms.asp")) == 1; }, 3000))
        << proxy.log().toStdString();

    // http_proxy names a local port the test does not serve, so a request that read the
    // environment would fail; the direct request must succeed and leave the proxy's count at one.
    qputenv("http_proxy", "http://127.0.0.1:9");
    transfer.setProxy(QString());
    const Outcome direct = post(transfer);
    // Unset before the asserts, so a failure does not leave the variable set for later tests.
    qunsetenv("http_proxy");
    ASSERT_TRUE(direct.ok) << direct.text.toStdString();
    EXPECT_EQ(proxy.log().count(QStringLiteral("sms.asp")), 1) << proxy.log().toStdString();
}

// The PEM text given to the transfer is trusted besides the system's
// certificates, and nothing else is.
struct TrustRow
{
    const char *name;
    enum class Pem { None, TheServices, AnotherOne } pem;
    bool accepted;
};

class TrustedCertificates : public ::testing::TestWithParam<TrustRow>
{
};

TEST_P(TrustedCertificates, DecideWhetherHttpsIsAccepted)
{
    GatewayOptions options;
    options.https = true;
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started() && gateway.httpsPort() > 0) << gateway.output().toStdString();
    QByteArray pem;
    // Lives for the whole test, so the certificate made inside it still exists when it is read.
    TempFolder other;
    switch (GetParam().pem) {
    case TrustRow::Pem::None:
        break;
    case TrustRow::Pem::TheServices:
        pem = fileBytes(gateway.certificatePath());
        break;
    case TrustRow::Pem::AnotherOne: {
        const Certificate certificate = makeSelfSignedCertificate(other.path());
        // makeSelfSignedCertificate runs openssl, and an empty path means it failed.
        ASSERT_FALSE(certificate.certPath.isEmpty()) << "openssl could not make a certificate";
        pem = fileBytes(certificate.certPath);
        break;
    }
    }
    // The PEM bytes are given at construction and apply to every request of this transfer.
    LoadedNetworkTransfer transfer(loopback(gateway.httpPort(), gateway.httpsPort()), pem);
    transfer.setProtocol(HttpTransfer::Protocol::Https);
    const Outcome outcome = post(transfer);
    ASSERT_TRUE(outcome.answered);
    if (GetParam().accepted) {
        EXPECT_TRUE(outcome.ok) << outcome.text.toStdString();
        EXPECT_TRUE(outcome.reply.startsWith(QStringLiteral("81,50,"))) << outcome.reply.toStdString();
    } else {
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.code, kSslHandshakeFailed) << outcome.text.toStdString();
    }
}

// Only the service's own certificate lets the handshake pass; a different self-signed one fails
// just as none at all does.
INSTANTIATE_TEST_SUITE_P(Rows, TrustedCertificates,
                         ::testing::Values(TrustRow{"NoneGiven", TrustRow::Pem::None, false},
                                           TrustRow{"TheServicesOwn", TrustRow::Pem::TheServices, true},
                                           TrustRow{"AnotherSelfSigned", TrustRow::Pem::AnotherOne, false}),
                         [](const ::testing::TestParamInfo<TrustRow> &row) { return std::string(row.param.name); });

// A module that cannot be used fails each request the way a refused
// connection does: with failed, after post() has returned, naming the file.
struct BrokenModuleRow
{
    const char *name;
    QString (*path)(const TempFolder &folder);
};

class BrokenModule : public ::testing::TestWithParam<BrokenModuleRow>
{
protected:
    TempFolder folder;
};

TEST_P(BrokenModule, EachRequestFailsAfterPostReturnedNamingTheFile)
{
    const QString path = GetParam().path(folder);
    LoadedNetworkTransfer transfer(path, loopback(freeLoopbackPort()), QByteArray());
    QSignalSpy finished(&transfer, &HttpTransfer::finished);
    QSignalSpy failed(&transfer, &HttpTransfer::failed);
    // The failure text names the module path it tried.
    const QString expected =
        QStringLiteral("Pelmora's network module (") + path + QStringLiteral(") could not be loaded, so nothing can be sent.");

    // Two rounds show every post fails again with the same code and text, not just the first.
    for (int request = 1; request <= 2; ++request) {
        transfer.post(QString::fromLatin1(kServiceUrl), QByteArray(kQuery));
        // Counting before the wait shows failed is queued rather than emitted inside post().
        EXPECT_EQ(failed.count(), request - 1) << "failed came from inside post()";
        EXPECT_TRUE(transfer.isRunning());
        ASSERT_TRUE(failed.wait(2000)) << "request " << request;
        EXPECT_EQ(failed.count(), request);
        EXPECT_EQ(failed.last().at(0).toInt(), kUnknownNetworkError);
        EXPECT_EQ(failed.last().at(1).toString(), expected);
        EXPECT_FALSE(transfer.isRunning());
    }
    // finished never comes on this path, only failed.
    EXPECT_EQ(finished.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BrokenModule,
    ::testing::Values(
        BrokenModuleRow{"MissingFile",
                        [](const TempFolder &folder) { return folder.file(QStringLiteral("libpelmora_network.so")); }},
        // A library, but not the network module: it lacks the entry point.
        BrokenModuleRow{"LibraryWithoutTheEntryPoint",
                        [](const TempFolder &) {
                            // QtCore is a real shared library without the module's entry point;
                            // the name assumes a Linux build with the .so.6 suffix.
                            return QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
                        }}),
    [](const ::testing::TestParamInfo<BrokenModuleRow> &row) { return std::string(row.param.name); });

TEST(LoadedNetworkTransfer, AbortDropsTheFailureOfAnUnloadableModule)
{
    TempFolder folder;
    // The request fails at loading, so no connection is made to this port.
    LoadedNetworkTransfer transfer(folder.file(QStringLiteral("libpelmora_network.so")), loopback(80), QByteArray());
    QSignalSpy failed(&transfer, &HttpTransfer::failed);
    transfer.post(QString::fromLatin1(kServiceUrl), QByteArray(kQuery));
    // abort right after post drops the queued failure; the short wait gives it time to arrive if
    // it were still pending.
    transfer.abort();
    EXPECT_FALSE(transfer.isRunning());
    QTest::qWait(50);
    EXPECT_EQ(failed.count(), 0);
}

TEST(LoadedNetworkTransfer, ANewRequestReplacesTheOneWhoseFailureIsPending)
{
    TempFolder folder;
    LoadedNetworkTransfer transfer(folder.file(QStringLiteral("libpelmora_network.so")), loopback(80), QByteArray());
    QSignalSpy failed(&transfer, &HttpTransfer::failed);
    transfer.post(QString::fromLatin1(kServiceUrl), QByteArray(kQuery));
    // The second post replaces the first, whose failure was still queued, so only one failure is
    // reported.
    transfer.post(QString::fromLatin1(kServiceUrl), QByteArray(kQuery));
    ASSERT_TRUE(failed.wait(2000));
    QTest::qWait(50);
    EXPECT_EQ(failed.count(), 1);
}

} // namespace
