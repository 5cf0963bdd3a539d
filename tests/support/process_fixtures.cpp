/*
 * Starts and stops the external programs the end-to-end tests talk to, and finds and probes
 * loopback ports with plain sockets. GatewayProcess writes an accounts file, and a certificate if
 * asked, into its own temporary folder, starts the gateway on port 0 and reads the ports it
 * announces on standard output. TinyproxyProcess picks a free port first, writes it into a
 * configuration file and waits until the port accepts connections. Both classes stop their program
 * through stopProcess. makeSelfSignedCertificate runs openssl through runProgram.
 */
#include "support/process_fixtures.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmora::test {

// Ports are found and probed with plain sockets, not Qt Network: the
// window's tests show that the window maps Qt Network only once it makes a
// request, so no helper of theirs may map it first.
namespace {

sockaddr_in loopbackAddress(int port)
{
    constexpr in_addr_t kLoopback = 0x7F000001; // 127.0.0.1
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(kLoopback);
    address.sin_port = htons(static_cast<in_port_t>(port));
    return address;
}

} // namespace

Certificate makeSelfSignedCertificate(const QString &folder)
{
    Certificate c{folder + QStringLiteral("/cert.pem"), folder + QStringLiteral("/key.pem")};
    // An EC key is made in milliseconds; an RSA key of 2048 bits can take a second.
    const RunResult r = runProgram(QStringLiteral("openssl"),
                                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                    QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                    QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                                    QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                                    QStringLiteral("-keyout"), c.keyPath, QStringLiteral("-out"), c.certPath});
    // If openssl is missing, times out or fails, the result is a Certificate whose paths are both
    // empty.
    if (r.exitCode != 0)
        return {};
    return c;
}

int freeLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding port 0 makes the kernel choose a free port, and getsockname reads back which one. If
    // the socket, bind or getsockname fails, the result stays 0.
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    // The socket is already closed here, so the port is free for the program that is told to use
    // it.
    return port;
}

RunResult runProgram(const QString &program, const QStringList &arguments, const QByteArray &input, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    RunResult result;
    if (!process.waitForStarted(timeoutMs))
        return result;
    if (!input.isEmpty())
        process.write(input);
    // Standard input is closed even when nothing was written, so a program that reads it sees end
    // of input instead of waiting out the time-out.
    process.closeWriteChannel();
    // On time-out the program is killed and reaped, and its output is dropped: the caller sees
    // exitCode -1 and empty output.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash also counts as -1, so 0 means the program ran to its end and reported success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

namespace {

bool acceptsConnections(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const sockaddr_in address = loopbackAddress(port);
    // A blocking connect succeeds only once something listens on the port, and the connection is
    // closed at once.
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

bool waitForPort(int port, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 20 ms, so a 10000 ms limit allows at most about 500 attempts.
    while (!deadline.hasExpired()) {
        if (acceptsConnections(port))
            return true;
        QThread::msleep(20);
    }
    return false;
}

// SIGTERM first, so the program can shut down cleanly; SIGKILL if it does not.
void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // Gives the program 5 seconds to exit after SIGTERM; the last wait reaps it after SIGKILL.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

GatewayProcess::GatewayProcess(GatewayOptions options)
    : m_process(std::make_unique<QProcess>())
{
    // Each account becomes one line of the form userId,pin,balance, so the default options write
    // "demo,1234,50".
    const QString accountsPath = m_dir.filePath(QStringLiteral("accounts.txt"));
    {
        QFile accounts(accountsPath);
        if (accounts.open(QIODevice::WriteOnly)) {
            for (const GatewayAccount &a : options.accounts)
                accounts.write((a.userId + u',' + a.pin + u',' + QString::number(a.balance) + u'\n').toUtf8());
        }
    }
    // Port 0 leaves the choice of port to the gateway, which reports it on standard output.
    QStringList args = {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                        QStringLiteral("--accounts"), accountsPath,
                        QStringLiteral("--log"), logPath()};
    if (options.https) {
        m_certificate = makeSelfSignedCertificate(m_dir.path());
        args += {QStringLiteral("--listen-https"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--cert"),
                 m_certificate.certPath, QStringLiteral("--key"), m_certificate.keyPath};
    }
    if (!options.version.isEmpty())
        args += {QStringLiteral("--version"), options.version};
    if (!options.fault.isEmpty())
        args += {QStringLiteral("--fault"), options.fault};
    if (options.delayMs > 0)
        args += {QStringLiteral("--delay-ms"), QString::number(options.delayMs)};
    args += options.extraArguments;

    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(PELMORA_GATEWAY_PATH), args);
    // If the gateway does not start within 10 s, both ports stay 0 and started() returns false.
    if (!m_process->waitForStarted(10000))
        return;

    // The gateway announces its ports once it listens: "listening http 127.0.0.1:PORT".
    QDeadlineTimer deadline(15000);
    // Loops until the HTTP port is known, and the HTTPS port as well when one was asked for. It
    // gives up after 15 s or once the gateway has exited.
    while (!deadline.hasExpired() && (m_httpPort == 0 || (options.https && m_httpsPort == 0))) {
        // Waits in 200 ms slices, so a gateway that has exited is noticed instead of waiting for
        // output that cannot come.
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(200)) {
            if (m_process->state() != QProcess::Running)
                break;
            continue;
        }
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine();
            m_output += line;
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 3 && parts[0] == "listening") {
                const int port = parts[2].mid(parts[2].lastIndexOf(':') + 1).toInt();
                (parts[1] == "https" ? m_httpsPort : m_httpPort) = port;
            }
        }
    }
}

GatewayProcess::~GatewayProcess()
{
    // The body runs before the members are destroyed, so the gateway is stopped before m_dir
    // removes the folder that holds its log and certificate.
    stopProcess(*m_process);
}

QString GatewayProcess::logPath() const
{
    return m_dir.filePath(QStringLiteral("gateway.jsonl"));
}

QList<QJsonObject> GatewayProcess::log() const
{
    QList<QJsonObject> entries;
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // Blank lines, such as the one after the final newline, are skipped. A line that is not a JSON
    // object yields an empty object, so each entry still matches one line.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        entries.append(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

QString GatewayProcess::output() const
{
    // m_output is mutable so this const getter can add any standard output that arrived after the
    // constructor stopped reading. Earlier text is kept across calls.
    m_output += m_process->readAll();
    return QString::fromUtf8(m_output);
}

TinyproxyProcess::TinyproxyProcess()
    : m_process(std::make_unique<QProcess>())
{
    // The port has to be known before start, because it is written into the configuration.
    m_port = freeLoopbackPort();
    const QString conf = m_dir.filePath(QStringLiteral("tinyproxy.conf"));
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("Port %1\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                              "LogLevel Info\nLogFile \"%2\"\nPidFile \"%3\"\n")
                   .arg(m_port)
                   .arg(m_dir.filePath(QStringLiteral("tinyproxy.log")), m_dir.filePath(QStringLiteral("tinyproxy.pid")))
                   .toUtf8());
    file.close();
    // -d keeps tinyproxy in the foreground, so QProcess keeps track of it and stopProcess can end
    // it.
    m_process->start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), conf});
    // True only if the process launched and its port then accepted a connection, each within 10 s.
    m_started = m_process->waitForStarted(10000) && waitForPort(m_port, 10000);
}

TinyproxyProcess::~TinyproxyProcess()
{
    stopProcess(*m_process);
}

QString TinyproxyProcess::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("tinyproxy.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace pelmora::test
