#include "service/network_transfer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

namespace pelmora {

NetworkTransfer::NetworkTransfer(ServiceConfig service, QObject *parent)
    : TransferControl(parent)
    , m_service(std::move(service))
    , m_manager(new QNetworkAccessManager(this))
{
}

NetworkTransfer::~NetworkTransfer()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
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
    target.setPort(https ? m_service.HttpsPort : m_service.HttpPort);
    return target;
}

void NetworkTransfer::Execute(const QString &url, const QString &operation, const QString &data,
                              const QString &headers)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_body.clear();
    m_text.clear();
    m_readPos = 0;
    m_responseCode = 0;
    m_responseInfo.clear();
    m_tooLarge = false;

    if (accessType() == AccessType::NamedProxy) {
        // "address:port"; the address may be empty, as the user typed it.
        const qsizetype colon = proxy().lastIndexOf(u':');
        const QString host = colon < 0 ? proxy() : proxy().left(colon);
        const int port = colon < 0 ? remotePort() : proxy().mid(colon + 1).toInt();
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, static_cast<quint16>(port)));
    } else {
        // Direct means no proxy at all, not the environment's http_proxy.
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    QNetworkRequest request(effectiveUrl(url));
    for (const QString &line : headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            request.setRawHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1());
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_extraCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ssl.caCertificates() + m_extraCertificates);
        request.setSslConfiguration(ssl);
    }

    m_reply = m_manager->sendCustomRequest(request, operation.toLatin1(), data.toUtf8());
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkTransfer::onFinished);
}

void NetworkTransfer::onReadyRead()
{
    if (!m_reply || m_tooLarge)
        return;
    const QByteArray piece = m_reply->read(kMaxReplyBytes - m_body.size() + 1);
    m_body += piece;
    if (m_body.size() > kMaxReplyBytes) {
        // No server may grow our memory without bound.
        m_tooLarge = true;
        m_body.truncate(kMaxReplyBytes);
        QNetworkReply *reply = m_reply;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        m_reply = nullptr;
        fail(QNetworkReply::ProtocolFailure, tr("Reply larger than %1 bytes").arg(kMaxReplyBytes));
    }
}

void NetworkTransfer::fail(int code, const QString &info)
{
    m_responseCode = code;
    m_responseInfo = info;
    emit StateChanged(Error);
}

void NetworkTransfer::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    onReadyRead();
    if (!m_reply)
        return; // failed as too large
    m_reply = nullptr;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status < 400) {
        fail(reply->error(), reply->errorString());
        return;
    }
    if (status >= 400) {
        fail(status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        return;
    }
    m_text = QString::fromUtf8(m_body);
    m_readPos = 0;
    emit StateChanged(ResponseCompleted);
}

QString NetworkTransfer::GetChunk(int size)
{
    if (size <= 0 || m_readPos >= m_text.size())
        return {};
    const QString piece = m_text.mid(m_readPos, size);
    m_readPos += piece.size();
    return piece;
}

void NetworkTransfer::Cancel()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

bool NetworkTransfer::StillExecuting() const
{
    return m_reply && m_reply->isRunning();
}

} // namespace pelmora
