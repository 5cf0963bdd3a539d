#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace pelmora {

// One HTTP(S) form POST at a time, in the background: post() returns at once
// and either finished or failed follows, exactly once, unless abort() comes first.
class HttpTransfer : public QObject
{
    Q_OBJECT

public:
    enum class Protocol { Http, Https };

    // No server may grow our memory without bound.
    static constexpr qsizetype kMaxReplyBytes = 64 * 1024;
    static constexpr auto kFormContentType = "application/x-www-form-urlencoded";

    using QObject::QObject;

    void setProtocol(Protocol protocol) { m_protocol = protocol; }
    Protocol protocol() const { return m_protocol; }
    // "address:port" of an HTTP proxy server; empty for a direct connection.
    void setProxy(const QString &addressAndPort) { m_proxy = addressAndPort; }
    QString proxy() const { return m_proxy; }
    bool usesProxy() const { return !m_proxy.isEmpty(); }

    virtual void post(const QString &url, const QByteArray &formBody) = 0;
    // Drops the request in flight; no signal follows for it.
    virtual void abort() = 0;
    virtual bool isRunning() const = 0;

signals:
    void finished(const QByteArray &reply);
    // A transport error (a QNetworkReply::NetworkError) or an HTTP status of 400 and up.
    void failed(int code, const QString &text);

private:
    Protocol m_protocol = Protocol::Http;
    QString m_proxy;
};

} // namespace pelmora
