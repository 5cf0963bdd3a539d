/*
 * Sends one form POST at a time through a QNetworkAccessManager made on the first post, and
 * reports the result through HttpTransfer's finished and failed signals. post drops any earlier
 * reply, applies the proxy, rewrites the URL's scheme and port by protocol() and adds the extra CA
 * certificates when there are any. onReadyRead collects the body into m_body up to kMaxReplyBytes.
 * onFinished drains the rest, then reports an HTTP status of 400 or more, then a network error,
 * and otherwise the body. Every path that gives up a reply goes through dropReply.
 */
#include "service/network_transfer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace pelmora {

namespace {

constexpr quint16 kDefaultProxyPort = 80;

// The split is at the last colon, so "proxy.local:8080" gives host "proxy.local" and port 8080,
// while "proxy.local" alone gets port 80; a port text that is not a number from 0 to 65535 becomes
// 0.
QNetworkProxy proxyFrom(const QString &addressAndPort)
{
    // Direct means no proxy at all, not the environment's http_proxy.
    if (addressAndPort.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // The address may be empty, as the user typed it.
    const qsizetype colon = addressAndPort.lastIndexOf(u':');
    const QString host = colon < 0 ? addressAndPort : addressAndPort.left(colon);
    const quint16 port = colon < 0 ? kDefaultProxyPort : addressAndPort.mid(colon + 1).toUShort();
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, port);
}

} // namespace

NetworkTransfer::NetworkTransfer(ServiceConfig service, QObject *parent)
    : HttpTransfer(parent)
    , m_service(std::move(service))
{
}

NetworkTransfer::~NetworkTransfer()
{
    dropReply();
}

void NetworkTransfer::addTrustedCertificates(const QList<QSslCertificate> &certificates)
{
    m_extraCertificates += certificates;
}

QUrl NetworkTransfer::effectiveUrl(const QString &url) const
{
    QUrl target(url);
    const bool https = protocol() == Protocol::Https;
    target.setScheme(https ? QStringLiteral("https") : QStringLiteral("http"));
    target.setPort(https ? m_service.httpsPort : m_service.httpPort);
    return target;
}

void NetworkTransfer::dropReply()
{
    if (!m_reply)
        return;
    // m_reply is cleared and the reply disconnected before abort, so nothing abort emits reaches
    // onReadyRead or onFinished.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetworkTransfer::post(const QString &url, const QByteArray &formBody)
{
    dropReply();
    m_body.clear();
    // Made at the first request: the window shows without waiting for the
    // network stack.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    m_manager->setProxy(proxyFrom(proxy()));

    QNetworkRequest request(effectiveUrl(url));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kFormContentType));
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_extraCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ssl.caCertificates() + m_extraCertificates);
        request.setSslConfiguration(ssl);
    }

    m_reply = m_manager->post(request, formBody);
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkTransfer::onFinished);
}

void NetworkTransfer::onReadyRead()
{
    if (!m_reply)
        return;
    // Reads at most one byte past the limit: with n bytes held, up to kMaxReplyBytes - n + 1, so
    // an oversized reply is detected without keeping more of it.
    m_body += m_reply->read(kMaxReplyBytes - m_body.size() + 1);
    if (m_body.size() > kMaxReplyBytes) {
        dropReply();
        m_body.clear();
        emit failed(QNetworkReply::ProtocolFailure, tr("Reply larger than %1 bytes").arg(kMaxReplyBytes));
    }
}

void NetworkTransfer::onFinished()
{
    onReadyRead();
    QNetworkReply *reply = m_reply;
    if (!reply)
        return; // failed as too large
    m_reply = nullptr;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The HTTP status is checked first, so a 404 reports 404 and the server's reason phrase rather
    // than Qt's error text; without an HTTP response the status reads as 0.
    if (status >= 400) {
        emit failed(status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(reply->error(), reply->errorString());
        return;
    }
    // m_body is left empty for the next post.
    emit finished(std::exchange(m_body, QByteArray()));
}

void NetworkTransfer::abort()
{
    dropReply();
}

bool NetworkTransfer::isRunning() const
{
    return m_reply && m_reply->isRunning();
}

} // namespace pelmora
