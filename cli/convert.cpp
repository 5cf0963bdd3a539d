// pelmora-cli convert ringtone|picture: the files the window's File menu
// saves, from a ringtone or picture read exactly as its tabs read them.

#include "arguments.h"
#include "command.h"

#include "picture/logo_file_writer.h"
#include "picture/picture_exchange.h"
#include "picture/picture_texts.h"
#include "ringtone/ringtone_encoder.h"
#include "ringtone/ringtone_export.h"

#include <QFile>

#include <cstdio>
#include <optional>

namespace pelmora::cli {

namespace {

// These same lines are also registered as each command's usage text below, so help and usage
// errors show identical wording.
constexpr auto kRingtoneUsage = "convert ringtone --to ott|rtttl|wav FILE|- OUT";
constexpr auto kPictureUsage = "convert picture --to otb|nol|ngg|png [--operator CODE] IMAGE OUT";

// Prints the reason and then the usage line, and returns kExitUsage so that callers can write
// "return usage(...)".
int usage(QTextStream &err, const char *line, const QString &why)
{
    err << "pelmora-cli: " << why << '\n' << "Usage: pelmora-cli " << line << '\n';
    return kExitUsage;
}

// A message box's text as this system writes a line break.
int refuse(QTextStream &err, QString message)
{
    // Each "\r\n" pair becomes "\n", so "a\r\nb" prints as two lines with no stray carriage
    // return.
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    err << message << '\n';
    return kExitRefused;
}

// Writes the whole file, replacing OUT atomically; "-" is standard output.
int writeOut(const QString &out, const QByteArray &bytes, bool (*save)(const QString &, const QByteArray &),
             QTextStream &err)
{
    // "-" bypasses the saver. Success needs every byte written and the flush to succeed, so a
    // short write (for example 10 of 44 bytes) is refused.
    if (out == u"-") {
        // A QFile over the C stdout handle writes the bytes unchanged, unlike the QTextStream used
        // for text.
        QFile standardOutput;
        if (standardOutput.open(stdout, QIODevice::WriteOnly) && standardOutput.write(bytes) == bytes.size()
            && standardOutput.flush())
            return kExitOk;
        err << "pelmora-cli: cannot write to standard output\n";
        return kExitRefused;
    }
    // save is the format's own saver (saveRingtoneFile or savePictureFile), passed in so that both
    // commands share this function; its false result becomes kExitRefused.
    if (!save(out, bytes)) {
        err << "pelmora-cli: cannot write " << out << '\n';
        return kExitRefused;
    }
    return kExitOk;
}

// Names match exactly and case-sensitively. "OTT", or a missing --to (empty value), gives nullopt,
// which the caller reports as a usage error.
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

std::optional<PictureFileFormat> pictureFormat(const QString &name)
{
    if (name == u"otb")
        return PictureFileFormat::Otb;
    if (name == u"nol")
        return PictureFileFormat::Nol;
    if (name == u"ngg")
        return PictureFileFormat::Ngg;
    if (name == u"png")
        return PictureFileFormat::Png;
    return std::nullopt;
}

int convertRingtone(const QStringList &arguments, QTextStream &, QTextStream &err)
{
    // Only --to is known and there are no flags, so any other "--x" sets error to "unknown option
    // --x".
    const Arguments parsed = parseArguments(arguments, {QStringLiteral("--to")}, {});
    if (!parsed.ok())
        return usage(err, kRingtoneUsage, parsed.error);
    // value() takes the last --to, so "--to ott --to wav" writes WAV.
    const std::optional<RingtoneFileFormat> format = ringtoneFormat(parsed.value(QStringLiteral("--to")));
    if (!format)
        return usage(err, kRingtoneUsage, QStringLiteral("--to takes ott, rtttl or wav"));
    // There must be exactly two positionals, the input and then the output. "-" counts as one in
    // either place.
    if (parsed.positional.size() != 2)
        return usage(err, kRingtoneUsage, QStringLiteral("a ringtone and an output file are needed"));
    const QString &in = parsed.positional.at(0);

    // What the ringtone box would show after Open File: an OTT file as RTTTL
    // text, any other file (or standard input) as text.
    RingtoneSource source;
    // For standard input, only the text and the refusal are copied from what readRingtoneFile
    // returns.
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
        // A missing path stops here with "cannot read PATH" before readRingtoneSource is called.
        if (!QFile::exists(in)) {
            err << "pelmora-cli: cannot read " << in << '\n';
            return kExitRefused;
        }
        source = readRingtoneSource(in);
    }
    // Refusals are checked in order: the read's refusal, then the OTT decoding error (the stock
    // text with the detail on its own line), then the conversion's refusal.
    if (source.refusal != RingtoneRefusal::None)
        return refuse(err, refusalMessage(source.refusal).text);
    if (!source.ottError.isEmpty())
        return refuse(err, QString::fromLatin1(kOttUnreadableText) + u'\n' + source.ottError);

    // The "OK" button's checks and conversion, then the File menu's file.
    RingtoneConversion conversion;
    // convertChecked must run first, because the hex passed on below is read from this same
    // conversion object afterwards.
    const RingtoneResult result = conversion.convertChecked(source.text);
    if (!result.ok)
        return refuse(err, refusalMessage(result.refusal).text);
    // A failure here carries its own error text, which is printed as is.
    const RingtoneFileBytes file = ringtoneFileBytes(conversion.hex(), *format);
    if (!file.ok())
        return refuse(err, file.error);
    return writeOut(parsed.positional.at(1), file.bytes, saveRingtoneFile, err);
}

int convertPicture(const QStringList &arguments, QTextStream &, QTextStream &err)
{
    const Arguments parsed =
        parseArguments(arguments, {QStringLiteral("--to"), QStringLiteral("--operator")}, {});
    if (!parsed.ok())
        return usage(err, kPictureUsage, parsed.error);
    const std::optional<PictureFileFormat> format = pictureFormat(parsed.value(QStringLiteral("--to")));
    if (!format)
        return usage(err, kPictureUsage, QStringLiteral("--to takes otb, nol, ngg or png"));
    // The checks run in this order: parse error, bad --to, misplaced --operator, then wrong
    // positional count. Only the first failing check is reported.
    if (parsed.has(QStringLiteral("--operator")) && *format != PictureFileFormat::Nol)
        return usage(err, kPictureUsage, QStringLiteral("--operator names the network of a NOL file only"));
    if (parsed.positional.size() != 2)
        return usage(err, kPictureUsage, QStringLiteral("a picture and an output file are needed"));

    // Choose Picture's reading, then the File menu's file.
    const PictureOpening opening = loadAnyPictureFile(parsed.positional.at(0));
    // Only Loaded continues; each other status maps to its own stock message and kExitRefused.
    switch (opening.load.status) {
    case PictureLoadStatus::Loaded:
        break;
    case PictureLoadStatus::UnknownFormat:
        return refuse(err, QString::fromLatin1(picturetext::kUnknownFormatText));
    case PictureLoadStatus::TooLarge:
        return refuse(err, pictureTooLargeText(opening.load.neededBytes));
    case PictureLoadStatus::Unreadable:
    // A cancelled load shares the unreadable message; a non-empty opening.reason is added on its
    // own line.
    case PictureLoadStatus::Cancelled: {
        QString text = QString::fromLatin1(picturetext::kUnreadableText);
        if (!opening.reason.isEmpty())
            text += u'\n' + opening.reason;
        return refuse(err, text);
    }
    }
    const QString operatorCode = parsed.value(QStringLiteral("--operator"));
    // operatorCode is empty when --operator is absent. The same code is passed to the refusal
    // message so that it can name it.
    const PictureFileBytes file = pictureFileBytes(opening.load.bits, *format, operatorCode);
    if (!file.ok())
        return refuse(err, pictureSaveRefusalMessage(file.refusal, operatorCode).text);
    return writeOut(parsed.positional.at(1), file.bytes, savePictureFile, err);
}

// These namespace-scope objects add both commands to the registry during static initialization,
// before main runs.
const Registration kConvertRingtone({{QStringLiteral("convert"), QStringLiteral("ringtone")},
                                     QLatin1String(kRingtoneUsage), convertRingtone});
const Registration kConvertPicture({{QStringLiteral("convert"), QStringLiteral("picture")},
                                    QLatin1String(kPictureUsage), convertPicture});

} // namespace

} // namespace pelmora::cli
