#include "service/loaded_network_transfer.h"

#include "base/module_path.h"
#include "service/network_module.h"


namespace pelmora {

LoadedNetworkTransfer::LoadedNetworkTransfer(ServiceConfig service, QByteArray trustedPem, QObject *parent)
    : LoadedNetworkTransfer(QString(), std::move(service), std::move(trustedPem), parent)
{
}

LoadedNetworkTransfer::LoadedNetworkTransfer(QString modulePath, ServiceConfig service, QByteArray trustedPem,
                                             QObject *parent)
    : HttpTransfer(parent)
    , m_modulePath(std::move(modulePath))
    , m_service(std::move(service))
    , m_trustedPem(std::move(trustedPem))
{
}

LoadedNetworkTransfer::~LoadedNetworkTransfer() = default;

bool LoadedNetworkTransfer::loadBackend()
{
    if (m_backend)
        return true;
    if (m_loadTried)
        return false;
    m_loadTried = true;
    // Looked for at the first request, not while the window is being built.
    if (m_modulePath.isEmpty())
        m_modulePath = modulePath(QLatin1String(kNetworkModuleName));
    const auto create = reinterpret_cast<CreateNetworkBackend>(
        loadModuleEntry(m_modulePath, kCreateNetworkBackendSymbol).function);
    if (!create)
        return false;
    m_backend.reset(create(m_service, m_trustedPem));
    m_backend->onFinished = [this](const QByteArray &reply) { emit finished(reply); };
    m_backend->onFailed = [this](int code, const QString &text) { emit failed(code, text); };
    return true;
}

void LoadedNetworkTransfer::post(const QString &url, const QByteArray &formBody)
{
    // A new request replaces the one in flight, which then reports nothing.
    ++m_requestSerial;
    m_failurePending = false;
    if (!loadBackend()) {
        failLater();
        return;
    }
    m_backend->post(protocol(), proxy(), url, formBody);
}

void LoadedNetworkTransfer::failLater()
{
    // As a refused connection would: after post() has returned, so the
    // caller has finished starting the request before it hears the end.
    m_failurePending = true;
    const quint64 request = m_requestSerial;
    QMetaObject::invokeMethod(
        this,
        [this, request] {
            if (request != m_requestSerial || !m_failurePending)
                return;
            m_failurePending = false;
            emit failed(kNoNetworkModuleCode, QString::fromLatin1(kNoNetworkModuleText).arg(m_modulePath));
        },
        Qt::QueuedConnection);
}

void LoadedNetworkTransfer::abort()
{
    ++m_requestSerial;
    m_failurePending = false;
    if (m_backend)
        m_backend->abort();
}

bool LoadedNetworkTransfer::isRunning() const
{
    return m_failurePending || (m_backend && m_backend->isRunning());
}

} // namespace pelmora
