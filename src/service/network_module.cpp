// libpelmora_network.so: the NetworkTransfer behind a NetworkBackend, loaded
// by LoadedNetworkTransfer at its first request.

#include "service/network_module.h"
#include "service/network_transfer.h"

#include <QSslCertificate>

namespace pelmora {

namespace {

// Wraps one NetworkTransfer and forwards its two signals to the callbacks that the loader sets
// after creating it.
class QtNetworkBackend final : public NetworkBackend
{
public:
    QtNetworkBackend(const ServiceConfig &service, const QByteArray &trustedPem)
        : m_transfer(service)
    {
        // Adds these to the certificates the transfer already trusts; empty PEM text parses to no
        // certificates.
        m_transfer.addTrustedCertificates(QSslCertificate::fromData(trustedPem, QSsl::Pem));
        // The transfer is the connection's context, so the forwarding ends with it. The callback
        // is tested because it may still be unset.
        QObject::connect(&m_transfer, &HttpTransfer::finished, &m_transfer, [this](const QByteArray &reply) {
            if (onFinished)
                onFinished(reply);
        });
        QObject::connect(&m_transfer, &HttpTransfer::failed, &m_transfer, [this](int code, const QString &text) {
            if (onFailed)
                onFailed(code, text);
        });
    }

    // Protocol and proxy are set again on every request, since the loader may change them between
    // posts.
    void post(HttpTransfer::Protocol protocol, const QString &proxy, const QString &url,
              const QByteArray &formBody) override
    {
        m_transfer.setProtocol(protocol);
        m_transfer.setProxy(proxy);
        m_transfer.post(url, formBody);
    }

    void abort() override { m_transfer.abort(); }
    bool isRunning() const override { return m_transfer.isRunning(); }

private:
    NetworkTransfer m_transfer;
};

} // namespace

} // namespace pelmora

// C linkage keeps the name plain, so the loader can find it by its symbol name. The caller owns
// the returned backend.
extern "C" Q_DECL_EXPORT pelmora::NetworkBackend *pelmoraCreateNetworkBackend(const pelmora::ServiceConfig &service,
                                                                               const QByteArray &trustedPem)
{
    return new pelmora::QtNetworkBackend(service, trustedPem);
}
