// pelmora-cli encode ringtone FILE: the message field of an RTTTL ringtone.
// pelmora-cli runs it itself (ringtone_encoding.cpp, no Qt); here it is one of
// the commands of the other two programs and of their --help.

#include "command.h"
#include "ringtone_encoding.h"

#include <string>
#include <vector>

namespace pelmora::cli {

namespace {

int encodeRingtoneCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // It writes to the descriptors itself.
    out.flush();
    err.flush();
    std::vector<std::string> plain;
    plain.reserve(std::size_t(arguments.size()));
    for (const QString &argument : arguments)
        plain.push_back(argument.toLocal8Bit().toStdString());
    return encodeRingtone(plain);
}

const Registration kEncodeRingtone({{QStringLiteral("encode"), QStringLiteral("ringtone")},
                                    QLatin1String(kEncodeRingtoneUsage), encodeRingtoneCommand});

} // namespace

} // namespace pelmora::cli
