#pragma once

#include "service/http_transfer.h"
#include "service/service_config.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace pelmora {

class NetworkBackend;

// The HttpTransfer of the window and the preferences. Its work is done by
// the network module (libpelmora_network.so: the NetworkTransfer over Qt
// Network), loaded at the first post() and never unloaded, so the program
// maps Qt Network and the TLS libraries only once a request is made. The
// protocol and the proxy go with each request. When the module cannot be
// loaded, every request fails with kNoNetworkModuleText, from the event
// loop as any transfer error does.
class LoadedNetworkTransfer final : public HttpTransfer
{
    Q_OBJECT

public:
    // trustedPem: certificates (PEM text) trusted besides the system's.
    explicit LoadedNetworkTransfer(ServiceConfig service, QByteArray trustedPem = {}, QObject *parent = nullptr);
    // The same over the module file at modulePath instead of Pelmora's own.
    LoadedNetworkTransfer(QString modulePath, ServiceConfig service, QByteArray trustedPem, QObject *parent = nullptr);
    ~LoadedNetworkTransfer() override;

    void post(const QString &url, const QByteArray &formBody) override;
    void abort() override;
    bool isRunning() const override;

private:
    // The module's transfer, loaded at the first request; false when the
    // module could not be loaded (then it is not tried again).
    bool loadBackend();
    void failLater();

    QString m_modulePath; // empty until the first request: Pelmora's own
    ServiceConfig m_service;
    QByteArray m_trustedPem;
    std::unique_ptr<NetworkBackend> m_backend;
    bool m_loadTried = false;
    // Counts requests and aborts: a failure queued for a request that was
    // aborted or replaced since is dropped.
    quint64 m_requestSerial = 0;
    bool m_failurePending = false;
};

// The transfer error when the network module cannot be loaded (%1: the
// module's file), with QNetworkReply::UnknownNetworkError's code.
inline constexpr auto kNoNetworkModuleText = "Pelmora's network module (%1) could not be loaded, so nothing can be sent.";
inline constexpr int kNoNetworkModuleCode = 99;

} // namespace pelmora
