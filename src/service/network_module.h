#pragma once

#include "service/http_transfer.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace pelmora {

struct ServiceConfig;

// The network module's side of a LoadedNetworkTransfer: a NetworkTransfer
// over Qt Network in libpelmora_network.so, which the program loads at its
// first request, so the window starts without Qt Network and the TLS
// libraries. A plain interface with callbacks, like the sound module's: no
// QObject class of the program's crosses into the module or back.
class NetworkBackend
{
public:
    virtual ~NetworkBackend() = default;

    // As HttpTransfer::post, with the protocol and the proxy ("address:port",
    // empty for a direct connection) this request goes with.
    virtual void post(HttpTransfer::Protocol protocol, const QString &proxy, const QString &url,
                      const QByteArray &formBody) = 0;
    virtual void abort() = 0;
    virtual bool isRunning() const = 0;

    // HttpTransfer's finished and failed.
    std::function<void(const QByteArray &reply)> onFinished;
    std::function<void(int code, const QString &text)> onFailed;
};

// The module's one entry point: a new transfer to the service, trusting the
// certificates of trustedPem (PEM text, may be empty) besides the system's;
// owned by the caller.
using CreateNetworkBackend = NetworkBackend *(*)(const ServiceConfig &service, const QByteArray &trustedPem);
inline constexpr auto kCreateNetworkBackendSymbol = "pelmoraCreateNetworkBackend";
inline constexpr auto kNetworkModuleName = "libpelmora_network.so";

} // namespace pelmora
