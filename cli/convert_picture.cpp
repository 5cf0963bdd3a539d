// pelmora-cli convert picture: the files the window's File menu saves, from
// a picture read exactly as the picture tab reads it.

#include "arguments.h"
#include "command.h"
#include "output.h"
#include "picture_adjust_options.h"

#include "picture/logo_file_writer.h"
#include "picture/picture_exchange.h"
#include "picture/picture_texts.h"

#include <optional>

namespace pelmora::cli {

namespace {

// Also registered as the command's usage text, so help and usage errors match.
constexpr auto kPictureUsage = "convert picture --to otb|nol|ngg|png [--operator CODE] [--fit corner|scale] "
                               "[--threshold N] [--dither] [--invert] IMAGE OUT";

// Exact, case-sensitive names; anything else, including a missing --to, gives nullopt.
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

int convertPicture(const QStringList &arguments, QTextStream &, QTextStream &err)
{
    // The adjustment options come from the shared lists, so this command accepts the same
    // adjustment spellings as the encode commands.
    const Arguments parsed = parseArguments(
        arguments, QStringList{QStringLiteral("--to"), QStringLiteral("--operator")} + adjustValueOptions(),
        adjustFlagOptions());
    if (!parsed.ok())
        return usage(err, kPictureUsage, parsed.error);
    QString why;
    // The adjustment is checked before --to, so a bad adjustment value is reported first even when
    // --to is also wrong; why receives its message.
    const std::optional<PictureAdjustment> adjustment = adjustmentOf(parsed, why);
    if (!adjustment)
        return usage(err, kPictureUsage, why);
    const std::optional<PictureFileFormat> format = pictureFormat(parsed.value(QStringLiteral("--to")));
    if (!format)
        return usage(err, kPictureUsage, QStringLiteral("--to takes otb, nol, ngg or png"));
    // --operator is rejected for every format but NOL, even when it is given an empty value such
    // as "--operator=".
    if (parsed.has(QStringLiteral("--operator")) && *format != PictureFileFormat::Nol)
        return usage(err, kPictureUsage, QStringLiteral("--operator names the network of a NOL file only"));
    if (parsed.positional.size() != 2)
        return usage(err, kPictureUsage, QStringLiteral("a picture and an output file are needed"));

    // Choose Picture's reading, then the File menu's file.
    const PictureOpening opening = loadAnyPictureFile(parsed.positional.at(0));
    // Only Loaded continues; each other status refuses with its stock text.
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
    // NOL and NGG files hold logos: scaled, a picture takes 14 rows; OTB
    // and PNG files keep the image's own size class.
    const bool logoFile = *format == PictureFileFormat::Nol || *format == PictureFileFormat::Ngg;
    // status keeps kExitOk unless adjustedBits fails and sets it; returning it passes that exit
    // code on.
    int status = kExitOk;
    // The adjustment is applied to the loaded picture. Logo formats pass kSmallPictureHeight as
    // the height target, while OTB and PNG pass nullopt.
    const std::optional<QString> bits =
        adjustedBits(parsed.positional.at(0), opening.load, *adjustment,
                     logoFile ? std::optional<int>(kSmallPictureHeight) : std::nullopt, err, status);
    if (!bits)
        return status;
    // This is empty when --operator is absent, and the same code goes into any refusal message.
    const QString operatorCode = parsed.value(QStringLiteral("--operator"));
    const PictureFileBytes file = pictureFileBytes(*bits, *format, operatorCode);
    if (!file.ok())
        return refuse(err, pictureSaveRefusalMessage(file.refusal, operatorCode).text);
    // The second positional is the output; "-" sends the bytes to standard output.
    return writeOut(parsed.positional.at(1), file.bytes, savePictureFile, err);
}

// Adds the command to the registry during static initialization.
const Registration kConvertPicture({{QStringLiteral("convert"), QStringLiteral("picture")},
                                    QLatin1String(kPictureUsage), convertPicture});


} // namespace

} // namespace pelmora::cli
