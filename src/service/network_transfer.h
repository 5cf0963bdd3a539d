#pragma once

#include "service/http_transfer.h"
#include "service/service_config.h"

#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace pelmora {

// HttpTransfer over QNetworkAccessManager. The protocol decides the scheme
// and the port ([Service] HttpPort or HttpsPort) whatever the URL carries.
class NetworkTransfer final : public HttpTransfer
{
    Q_OBJECT

public:
    explicit NetworkTransfer(ServiceConfig service, QObject *parent = nullptr);
    ~NetworkTransfer() override;

    void setServiceConfig(const ServiceConfig &service) { m_service = service; }
    // Certificates trusted besides the system's (a local service's own).
    void addTrustedCertificates(const QList<QSslCertificate> &certificates);

    void post(const QString &url, const QByteArray &formBody) override;
    void abort() override;
    bool isRunning() const override;

    // The URL a request to url actually goes to.
    QUrl effectiveUrl(const QString &url) const;

private:
    void onReadyRead();
    void onFinished();
    void dropReply();

    ServiceConfig m_service;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QList<QSslCertificate> m_extraCertificates;
    QByteArray m_body;
};

} // namespace pelmora
