/*
 * Shared reporting helpers for the Qt commands. usage and refuse write to the error stream and
 * return the matching exit status. writeOut sends a command's bytes either to standard output or
 * through the save function the caller passes.
 */
#include "output.h"

#include "command.h"

#include <QFile>

#include <cstdio>

namespace pelmora::cli {

int usage(QTextStream &err, const char *line, const QString &why)
{
    err << "pelmora-cli: " << why << '\n' << "Usage: pelmora-cli " << line << '\n';
    return kExitUsage;
}

int refuse(QTextStream &err, QString message)
{
    // Only CR LF pairs are collapsed; a lone CR stays as it is.
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    err << message << '\n';
    return kExitRefused;
}

int writeOut(const QString &out, const QByteArray &bytes, bool (*save)(const QString &, const QByteArray &),
             QTextStream &err)
{
    if (out == u"-") {
        // The bytes go to stdout through a QFile and skip the text stream's encoding. A short
        // write or a failed flush counts as a failure.
        QFile standardOutput;
        if (standardOutput.open(stdout, QIODevice::WriteOnly) && standardOutput.write(bytes) == bytes.size()
            && standardOutput.flush())
            return kExitOk;
        err << "pelmora-cli: cannot write to standard output\n";
        return kExitRefused;
    }
    // For any path other than "-", save alone decides success.
    if (!save(out, bytes)) {
        err << "pelmora-cli: cannot write " << out << '\n';
        return kExitRefused;
    }
    return kExitOk;
}

} // namespace pelmora::cli
