// pelmora-cli convert picture: the files the window's File menu saves, from
// a picture read exactly as the picture tab reads it.

#include "arguments.h"
#include "command.h"
#include "output.h"

#include "picture/logo_file_writer.h"
#include "picture/picture_exchange.h"
#include "picture/picture_texts.h"

#include <optional>

namespace pelmora::cli {

namespace {

constexpr auto kPictureUsage = "convert picture --to otb|nol|ngg|png [--operator CODE] IMAGE OUT";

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
    const Arguments parsed =
        parseArguments(arguments, {QStringLiteral("--to"), QStringLiteral("--operator")}, {});
    if (!parsed.ok())
        return usage(err, kPictureUsage, parsed.error);
    const std::optional<PictureFileFormat> format = pictureFormat(parsed.value(QStringLiteral("--to")));
    if (!format)
        return usage(err, kPictureUsage, QStringLiteral("--to takes otb, nol, ngg or png"));
    if (parsed.has(QStringLiteral("--operator")) && *format != PictureFileFormat::Nol)
        return usage(err, kPictureUsage, QStringLiteral("--operator names the network of a NOL file only"));
    if (parsed.positional.size() != 2)
        return usage(err, kPictureUsage, QStringLiteral("a picture and an output file are needed"));

    // Choose Picture's reading, then the File menu's file.
    const PictureOpening opening = loadAnyPictureFile(parsed.positional.at(0));
    switch (opening.load.status) {
    case PictureLoadStatus::Loaded:
        break;
    case PictureLoadStatus::UnknownFormat:
        return refuse(err, QString::fromLatin1(picturetext::kUnknownFormatText));
    case PictureLoadStatus::TooLarge:
        return refuse(err, pictureTooLargeText(opening.load.neededBytes));
    case PictureLoadStatus::Unreadable:
    case PictureLoadStatus::Cancelled: {
        QString text = QString::fromLatin1(picturetext::kUnreadableText);
        if (!opening.reason.isEmpty())
            text += u'\n' + opening.reason;
        return refuse(err, text);
    }
    }
    const QString operatorCode = parsed.value(QStringLiteral("--operator"));
    const PictureFileBytes file = pictureFileBytes(opening.load.bits, *format, operatorCode);
    if (!file.ok())
        return refuse(err, pictureSaveRefusalMessage(file.refusal, operatorCode).text);
    return writeOut(parsed.positional.at(1), file.bytes, savePictureFile, err);
}

const Registration kConvertPicture({{QStringLiteral("convert"), QStringLiteral("picture")},
                                    QLatin1String(kPictureUsage), convertPicture});


} // namespace

} // namespace pelmora::cli
