#pragma once

#include "service/service_config.h"
#include "service/transfer_control.h"

#include <QList>
#include <QPointer>
#include <QSslCertificate>

class QNetworkAccessManager;
class QNetworkReply;

namespace pelmora {

// TransferControl over QNetworkAccessManager. The protocol decides the scheme
// and the port ([Service] HttpPort or HttpsPort) whatever the URL carries.
class NetworkTransfer final : public TransferControl
{
    Q_OBJECT

public:
    explicit NetworkTransfer(ServiceConfig service, QObject *parent = nullptr);
    ~NetworkTransfer() override;

    void setServiceConfig(const ServiceConfig &service) { m_service = service; }
    // Certificates trusted besides the system's (a local service's own).
    void addTrustedCertificates(const QList<QSslCertificate> &certificates);

    void Execute(const QString &url, const QString &operation, const QString &data,
                 const QString &headers) override;
    int ResponseCode() const override { return m_responseCode; }
    QString ResponseInfo() const override { return m_responseInfo; }
    QString GetChunk(int size) override;
    void Cancel() override;
    bool StillExecuting() const override;

    // The URL a request to url actually goes to.
    QUrl effectiveUrl(const QString &url) const;

private:
    void onReadyRead();
    void onFinished();
    void fail(int code, const QString &info);

    ServiceConfig m_service;
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QList<QSslCertificate> m_extraCertificates;
    QByteArray m_body;
    QString m_text;
    qsizetype m_readPos = 0;
    int m_responseCode = 0;
    QString m_responseInfo;
    bool m_tooLarge = false;
};

} // namespace pelmora
