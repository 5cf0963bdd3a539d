/*
 * Gives tests a blocking HTTP client for the gateway process, plus helpers that build its URLs,
 * split its reply line and turn pixel rows into hex. Each request runs with its own
 * QNetworkAccessManager and a local event loop. A call returns only once the reply finishes or its
 * timeout aborts it.
 */
#include "gateway_client.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QTimer>

namespace pelmora::test {

namespace {

// Waits on reply in a nested event loop. On timeout the reply is aborted, which emits finished and
// ends the loop, and timedOut is set.
HttpAnswer exchange(QNetworkReply *reply, int timeoutMs)
{
    HttpAnswer answer;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        answer.timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A reply that has already finished would never emit finished again, so the loop runs only
    // while the reply is pending.
    if (!reply->isFinished())
        loop.exec();
    answer.elapsedMs = clock.elapsed();
    // Stays 0 when no HTTP status arrived, for instance after an abort.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.error = reply->error();
    reply->deleteLater();
    return answer;
}

} // namespace

HttpAnswer httpPost(const QUrl &url, const QByteArray &body, int timeoutMs, const QString &certificatePath)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    if (!certificatePath.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Only the certificates read from certificatePath are trusted as authorities for this
        // request.
        ssl.setCaCertificates(QSslCertificate::fromPath(certificatePath));
        request.setSslConfiguration(ssl);
    }
    return exchange(manager.post(request, body), timeoutMs);
}

HttpAnswer httpGet(const QUrl &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    return exchange(manager.get(QNetworkRequest(url)), timeoutMs);
}

QUrl gatewayUrl(const GatewayProcess &gateway, const QString &pathAndQuery, bool https)
{
    // Always the loopback address; the https flag picks both the scheme and which of the gateway's
    // two ports is used.
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(https ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(https ? gateway.httpsPort() : gateway.httpPort())
                    .arg(pathAndQuery));
}

HttpAnswer sendToGateway(const GatewayProcess &gateway, const QByteArray &body)
{
    return httpPost(gatewayUrl(gateway, QStringLiteral("/sms/sms.asp")), body);
}

ReplyFields splitReply(const QByteArray &reply)
{
    ReplyFields fields;
    // "01,49,2.01" gives code 01, balance 49 and version 2.01. "01,49" leaves the version empty.
    // With no comma, the whole reply becomes the version and the code and balance stay empty.
    const qsizetype first = reply.indexOf(',');
    if (first < 0) {
        fields.version = reply;
        return fields;
    }
    fields.code = reply.left(first);
    const QByteArray rest = reply.mid(first + 1);
    const qsizetype second = rest.indexOf(',');
    fields.balance = second < 0 ? rest : rest.left(second);
    fields.version = second < 0 ? QByteArray() : rest.mid(second + 1);
    return fields;
}

QByteArray pixelHex(const QStringList &rows)
{
    QByteArray hex;
    int value = 0;
    int count = 0;
    for (const QString &row : rows) {
        for (const QChar pixel : row) {
            // Pixels go in leftmost first: "##.." builds the value 1, then 3, 6 and 12, which is
            // written as C. Pixels after the last full group of four are not written.
            value = value * 2 + (pixel == u'#' ? 1 : 0);
            if (++count == 4) {
                hex += "0123456789ABCDEF"[value];
                value = 0;
                count = 0;
            }
        }
    }
    return hex;
}

QStringList blankRows(int width, int height)
{
    return QStringList(height, QString(width, u'.'));
}

} // namespace pelmora::test
