#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace pelmora::test {

// A throwaway self-signed certificate for 127.0.0.1 and localhost.
struct Certificate
{
    QString certPath;
    QString keyPath;
};
Certificate makeSelfSignedCertificate(const QString &folder);

// A free TCP port on loopback (bound, then released).
int freeLoopbackPort();

struct GatewayAccount
{
    QString userId;
    QString pin;
    int balance = 0;
};

struct GatewayOptions
{
    QList<GatewayAccount> accounts = {{QStringLiteral("demo"), QStringLiteral("1234"), 50}};
    bool https = false;
    QString version;          // empty: the gateway's default
    QString fault;            // empty: none
    int delayMs = 0;          // for the "delay" fault
    QStringList extraArguments;
};

// The local messaging service, started on free loopback ports and stopped
// when the object goes.
class GatewayProcess
{
public:
    explicit GatewayProcess(GatewayOptions options = {});
    ~GatewayProcess();

    bool started() const { return m_httpPort > 0; }
    int httpPort() const { return m_httpPort; }
    int httpsPort() const { return m_httpsPort; }
    QString certificatePath() const { return m_certificate.certPath; }
    QString logPath() const;
    QString folder() const { return m_dir.path(); }
    // Every delivered message of the JSON-lines log, in order.
    QList<QJsonObject> log() const;
    QString output() const;

private:
    QTemporaryDir m_dir;
    Certificate m_certificate;
    std::unique_ptr<QProcess> m_process;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    mutable QByteArray m_output;
};

// tinyproxy on a free loopback port, with its own configuration and log.
class TinyproxyProcess
{
public:
    TinyproxyProcess();
    ~TinyproxyProcess();

    bool started() const { return m_started; }
    int port() const { return m_port; }
    QString log() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    bool m_started = false;
};

// Runs a program to its end and returns its exit code, standard output and error.
struct RunResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
RunResult runProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                     int timeoutMs = 30000);

} // namespace pelmora::test
