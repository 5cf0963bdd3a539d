// pelmora-cli convert ringtone: the files the window's File menu saves, from
// a ringtone read exactly as the ringtone tab reads it.

#include "arguments.h"
#include "command.h"
#include "output.h"

#include "ringtone/ringtone_encoder.h"
#include "ringtone/ringtone_export.h"

#include <QFile>

#include <cstdio>
#include <optional>

namespace pelmora::cli {

namespace {

constexpr auto kRingtoneUsage = "convert ringtone --to ott|rtttl|wav FILE|- OUT";

std::optional<RingtoneFileFormat> ringtoneFormat(const QString &name)
{
    if (name == u"ott")
        return RingtoneFileFormat::Ott;
    if (name == u"rtttl")
        return RingtoneFileFormat::Rtttl;
    if (name == u"wav")
        return RingtoneFileFormat::Wav;
    return std::nullopt;
}

int convertRingtone(const QStringList &arguments, QTextStream &, QTextStream &err)
{
    const Arguments parsed = parseArguments(arguments, {QStringLiteral("--to")}, {});
    if (!parsed.ok())
        return usage(err, kRingtoneUsage, parsed.error);
    const std::optional<RingtoneFileFormat> format = ringtoneFormat(parsed.value(QStringLiteral("--to")));
    if (!format)
        return usage(err, kRingtoneUsage, QStringLiteral("--to takes ott, rtttl or wav"));
    if (parsed.positional.size() != 2)
        return usage(err, kRingtoneUsage, QStringLiteral("a ringtone and an output file are needed"));
    const QString &in = parsed.positional.at(0);

    // What the ringtone box would show after Open File: an OTT file as RTTTL
    // text, any other file (or standard input) as text.
    RingtoneSource source;
    if (in == u"-") {
        QFile standardInput;
        if (!standardInput.open(stdin, QIODevice::ReadOnly)) {
            err << "pelmora-cli: cannot read standard input\n";
            return kExitRefused;
        }
        const RingtoneFile read = readRingtoneFile(standardInput);
        source.text = read.text;
        source.refusal = read.refusal;
    } else {
        if (!QFile::exists(in)) {
            err << "pelmora-cli: cannot read " << in << '\n';
            return kExitRefused;
        }
        source = readRingtoneSource(in);
    }
    if (source.refusal != RingtoneRefusal::None)
        return refuse(err, refusalMessage(source.refusal).text);
    if (!source.ottError.isEmpty())
        return refuse(err, QString::fromLatin1(kOttUnreadableText) + u'\n' + source.ottError);

    // The "OK" button's checks and conversion, then the File menu's file.
    RingtoneConversion conversion;
    const RingtoneResult result = conversion.convertChecked(source.text);
    if (!result.ok)
        return refuse(err, refusalMessage(result.refusal).text);
    const RingtoneFileBytes file = ringtoneFileBytes(conversion.hex(), *format);
    if (!file.ok())
        return refuse(err, file.error);
    return writeOut(parsed.positional.at(1), file.bytes, saveRingtoneFile, err);
}

const Registration kConvertRingtone({{QStringLiteral("convert"), QStringLiteral("ringtone")},
                                     QLatin1String(kRingtoneUsage), convertRingtone});

} // namespace

} // namespace pelmora::cli
