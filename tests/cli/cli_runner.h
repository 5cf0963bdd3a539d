/*
 * Runs the pelmora-cli binary at PELMORA_CLI_PATH as a child process, with the PELMORA_TIMING
 * environment variable set and optional standard input. It collects the exit code, standard
 * output, error output and elapsed time into a CliRun.
 */
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pelmora::test {

// pelmora-cli run to its end with waits in milliseconds: a time-out of
// 21 ticks of 100 ms, still well above a loopback round trip in the
// sanitizer build.
struct CliRun
{
    // Stays -1 when the program did not start, did not end within 60 s, or ended by a crash.
    int exitCode = -1;
    QString out;
    QString err;
    qint64 elapsedMs = 0;

    QStringList outLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

inline CliRun runCli(const QStringList &arguments, const QByteArray &input = {},
                     const QString &timing = QStringLiteral("replyTick=100,restoreWait=60,partPause=30"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELMORA_TIMING"), timing);
    process.setProcessEnvironment(environment);
    CliRun run;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(PELMORA_CLI_PATH), arguments);
    if (!process.waitForStarted(30000))
        return run;
    if (!input.isEmpty())
        process.write(input);
    // Closing the write channel gives the program end of input, so a command that reads "-" from
    // standard input does not wait.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.elapsedMs = clock.elapsed();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace pelmora::test
