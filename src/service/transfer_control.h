#pragma once

#include <QObject>
#include <QString>

namespace pelmora {

// One HTTP(S) request in the background, reported as state changes:
// Execute returns at once; StateChanged(Error) or StateChanged(ResponseCompleted)
// follows. The body is then read with GetChunk until it returns empty text.
class TransferControl : public QObject
{
    Q_OBJECT

public:
    enum State { Error = 11, ResponseCompleted = 12 };
    enum class Protocol { Http = 4, Https = 5 };
    enum class AccessType { Direct = 1, NamedProxy = 2 };

    static constexpr qsizetype kMaxReplyBytes = 64 * 1024;
    static constexpr int kChunkSize = 1024;

    using QObject::QObject;

    void setProtocol(Protocol protocol) { m_protocol = protocol; }
    Protocol protocol() const { return m_protocol; }
    void setAccessType(AccessType type) { m_accessType = type; }
    AccessType accessType() const { return m_accessType; }
    void setProxy(const QString &proxy) { m_proxy = proxy; }
    QString proxy() const { return m_proxy; }
    void setRemotePort(int port) { m_remotePort = port; }
    int remotePort() const { return m_remotePort; }

    virtual void Execute(const QString &url, const QString &operation, const QString &data,
                         const QString &headers) = 0;
    virtual int ResponseCode() const = 0;
    virtual QString ResponseInfo() const = 0;
    // The next piece of at most size characters of the reply; empty when exhausted.
    virtual QString GetChunk(int size) = 0;
    virtual void Cancel() = 0;
    virtual bool StillExecuting() const = 0;

signals:
    void StateChanged(int state);

private:
    Protocol m_protocol = Protocol::Http;
    AccessType m_accessType = AccessType::Direct;
    QString m_proxy;
    int m_remotePort = 80;
};

// The form header every request carries.
inline constexpr auto kFormHeader = "Content-type: application/x-www-form-urlencoded\r\n";

} // namespace pelmora
