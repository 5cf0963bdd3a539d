// pelmora-cli encode ringtone FILE: the message field of an RTTTL ringtone.

#include "command.h"

#include "ringtone/ringtone_encoder.h"
#include "ringtone/ringtone_request.h"

#include <QFile>

#include <cstdio>

namespace pelmora::cli {

namespace {

constexpr auto kUsage = "encode ringtone FILE";

int encodeRingtone(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.size() != 1) {
        err << "Usage: pelmora-cli " << kUsage << " (FILE \"-\" reads standard input)\n";
        return kExitUsage;
    }
    const QString path = arguments.first();
    QFile file;
    bool opened = false;
    if (path == u"-") {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        err << "pelmora-cli: cannot read " << path << ": " << file.errorString() << '\n';
        return kExitRefused;
    }
    // Read no further than a ringtone file may hold, standard input too.
    const RingtoneFile read = readRingtoneFile(file);
    if (read.refusal != RingtoneRefusal::None) {
        err << refusalMessage(read.refusal).text << '\n';
        return kExitRefused;
    }
    const QString &text = read.text;

    RingtoneConversion conversion;
    const RingtoneResult result = conversion.convertChecked(text);
    if (!result.ok) {
        // The message box's text, with its line break as this system writes one.
        QString message = refusalMessage(result.refusal).text;
        message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        err << message << '\n';
        return kExitRefused;
    }
    out << ringtoneMessageField(conversion.hex()) << '\n';
    return kExitOk;
}

const Registration kEncodeRingtone({{QStringLiteral("encode"), QStringLiteral("ringtone")},
                                    QLatin1String(kUsage), encodeRingtone});

} // namespace

} // namespace pelmora::cli
