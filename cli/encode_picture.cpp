// pelmora-cli encode logo|group|picture: the M fields of the picture tab's
// three send kinds, from a picture file read exactly as the tab reads it.

#include "arguments.h"
#include "command.h"
#include "picture_adjust_options.h"

#include "picture/logo_message.h"
#include "picture/picture_file.h"
#include "picture/picture_message.h"
#include "picture/picture_texts.h"

#include <QRegularExpression>

#include <optional>

namespace pelmora::cli {

namespace {

// The parsed options shared by the three encode commands.
struct PictureArguments
{
    QString image;
    // nullopt means the option was not given, which differs from a given empty value:
    // "--operator=" stores an empty string.
    std::optional<QString> operatorCode;
    std::optional<QString> text;
    PictureAdjustment adjustment;
};

// Options with a value, the Adjust picture panel's options, then exactly
// one picture path; nothing, with why, when the arguments do not fit.
std::optional<PictureArguments> parsePictureArguments(const QStringList &arguments, QStringList options, QString &why)
{
    // options is taken by value so that the caller's own list, such as {"--operator"}, can be
    // extended with the adjustment options here.
    options += adjustValueOptions();
    const Arguments parsed = parseArguments(arguments, options, adjustFlagOptions());
    if (!parsed.ok()) {
        why = parsed.error;
        return std::nullopt;
    }
    // The count is checked before the adjustment, so "one picture is needed" wins when both are
    // wrong.
    if (parsed.positional.size() != 1) {
        why = QStringLiteral("one picture is needed");
        return std::nullopt;
    }
    // adjustmentOf fills why itself when it returns nothing.
    const std::optional<PictureAdjustment> adjustment = adjustmentOf(parsed, why);
    if (!adjustment)
        return std::nullopt;
    PictureArguments picture;
    picture.image = parsed.positional.first();
    if (parsed.has(QStringLiteral("--operator")))
        picture.operatorCode = parsed.value(QStringLiteral("--operator"));
    if (parsed.has(QStringLiteral("--text")))
        picture.text = parsed.value(QStringLiteral("--text"));
    picture.adjustment = *adjustment;
    return picture;
}

// Unlike the convert commands' usage, why is optional here. The logo command's bad operator code
// passes none, so only the usage line is printed.
int usage(QTextStream &err, const char *line, const QString &why = {})
{
    if (!why.isEmpty())
        err << "pelmora-cli: " << why << '\n';
    err << "pelmora-cli: usage: pelmora-cli " << line << '\n';
    return kExitUsage;
}

// Takes a C string so that the picturetext constants can be passed as they are.
int refuse(QTextStream &err, const char *message)
{
    err << message << '\n';
    return kExitRefused;
}

// The picture as the tab would hold it, or the refusal's exit status.
std::optional<PictureLoad> loadOrRefuse(const QString &path, QTextStream &err, int &status)
{
    // The picture is loaded with loadPictureFile; no extra reason text is added to the refusals
    // here.
    const PictureLoad load = loadPictureFile(path);
    switch (load.status) {
    case PictureLoadStatus::Loaded:
        return load;
    case PictureLoadStatus::UnknownFormat:
        status = refuse(err, picturetext::kUnknownFormatText);
        return std::nullopt;
    case PictureLoadStatus::Unreadable:
    case PictureLoadStatus::Cancelled:
        status = refuse(err, picturetext::kUnreadableText);
        return std::nullopt;
    case PictureLoadStatus::TooLarge:
        // The too-large text is built from neededBytes as a QString, so it is printed directly
        // rather than through refuse.
        err << pictureTooLargeText(load.neededBytes) << '\n';
        status = kExitRefused;
        return std::nullopt;
    }
    return std::nullopt;
}

int encodeLogo(LogoKind kind, const PictureArguments &arguments, QTextStream &out, QTextStream &err)
{
    // status is passed by reference to the helpers, which set it only when they return nothing.
    int status = kExitOk;
    const std::optional<PictureLoad> load = loadOrRefuse(arguments.image, err, status);
    if (!load)
        return status;
    // Scaled, any picture fits a logo's 14 rows.
    const std::optional<QString> bits =
        adjustedBits(arguments.image, *load, arguments.adjustment, kSmallPictureHeight, err, status);
    if (!bits)
        return status;
    // Fitting to kSmallPictureHeight rows does not by itself settle the length, so the bit string
    // is still compared with kSmallPictureBits.
    if (bits->size() > kSmallPictureBits)
        return refuse(err, picturetext::kTooLargeForLogo);
    // The group command has no --operator option, so value_or gives an empty code there. One field
    // is printed on one line.
    out << logoMessageField(kind, *bits, arguments.operatorCode.value_or(QString())) << '\n';
    return kExitOk;
}

constexpr auto kLogoUsage =
    "encode logo --operator CODE [--fit corner|scale] [--threshold N] [--dither] [--invert] IMAGE";
constexpr auto kGroupUsage = "encode group [--fit corner|scale] [--threshold N] [--dither] [--invert] IMAGE";
constexpr auto kPictureUsage =
    "encode picture [--text TEXT] [--fit corner|scale] [--threshold N] [--dither] [--invert] IMAGE";

const Registration logoCommand({{QStringLiteral("encode"), QStringLiteral("logo")},
                                QString::fromLatin1(kLogoUsage),
                                [](const QStringList &arguments, QTextStream &out, QTextStream &err) {
                                    QString why;
                                    // The logo command adds only --operator to the shared options.
                                    const auto parsed =
                                        parsePictureArguments(arguments, {QStringLiteral("--operator")}, why);
                                    if (!parsed)
                                        return usage(err, kLogoUsage, why);
                                    // A country code and a two- or three-digit network code.
                                    static const QRegularExpression code(QStringLiteral("^[0-9]{5,6}$"));
                                    // A missing code, or one that is not exactly five or six
                                    // digits (for example "2440" or "24405a"), prints the usage
                                    // line without a reason.
                                    if (!parsed->operatorCode || !code.match(*parsed->operatorCode).hasMatch())
                                        return usage(err, kLogoUsage);
                                    return encodeLogo(LogoKind::OperatorLogo, *parsed, out, err);
                                }});

const Registration groupCommand({{QStringLiteral("encode"), QStringLiteral("group")},
                                 QString::fromLatin1(kGroupUsage),
                                 [](const QStringList &arguments, QTextStream &out, QTextStream &err) {
                                     QString why;
                                     // No extra options here, so "--operator" is rejected as an
                                     // unknown option.
                                     const auto parsed = parsePictureArguments(arguments, {}, why);
                                     if (!parsed)
                                         return usage(err, kGroupUsage, why);
                                     return encodeLogo(LogoKind::GroupGraphic, *parsed, out, err);
                                 }});

const Registration pictureCommand({{QStringLiteral("encode"), QStringLiteral("picture")},
                                   QString::fromLatin1(kPictureUsage),
                                   [](const QStringList &arguments, QTextStream &out, QTextStream &err) {
                                       QString why;
                                       const auto parsed =
                                           parsePictureArguments(arguments, {QStringLiteral("--text")}, why);
                                       if (!parsed)
                                           return usage(err, kPictureUsage, why);
                                       const QString text = parsed->text.value_or(QString());
                                       // The text length is checked before the picture is loaded,
                                       // so an overlong text is refused without reading the file.
                                       if (!pictureMessageTextFits(text))
                                           return refuse(err, picturetext::kTextTooLong);
                                       int status = kExitOk;
                                       const std::optional<PictureLoad> load = loadOrRefuse(parsed->image, err, status);
                                       if (!load)
                                           return status;
                                       // The height target is kLargePictureHeight. Unlike logos,
                                       // no bit-count limit is checked here.
                                       const std::optional<QString> bits = adjustedBits(
                                           parsed->image, *load, parsed->adjustment, kLargePictureHeight, err, status);
                                       if (!bits)
                                           return status;
                                       // The message is prepared once from the bits and text. Its
                                       // kPictureMessageParts fields are then printed in part
                                       // order, one per line.
                                       const PictureMessage message = preparePictureMessage(*bits, text);
                                       for (int part = 0; part < kPictureMessageParts; ++part)
                                           out << pictureMessageField(message, part) << '\n';
                                       return kExitOk;
                                   }});

} // namespace

} // namespace pelmora::cli
