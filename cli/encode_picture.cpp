// pelmora-cli encode logo|group|picture: the M fields of the picture tab's
// three send kinds, from a picture file read exactly as the tab reads it.

#include "command.h"

#include "picture/logo_message.h"
#include "picture/picture_file.h"
#include "picture/picture_message.h"
#include "picture/picture_texts.h"

#include <QRegularExpression>

#include <optional>

namespace pelmora::cli {

namespace {

struct PictureArguments
{
    QString image;
    std::optional<QString> operatorCode;
    std::optional<QString> text;
};

// Options with a value, then exactly one picture path; nothing when the
// arguments do not fit.
std::optional<PictureArguments> parseArguments(const QStringList &arguments, const QStringList &options)
{
    PictureArguments parsed;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--") {
            positional += arguments.mid(i + 1);
            break;
        }
        if (!argument.startsWith(u"--") || argument.size() == 2) {
            positional.append(argument);
            continue;
        }
        QString name = argument;
        std::optional<QString> value;
        if (const qsizetype eq = argument.indexOf(u'='); eq > 0) {
            name = argument.left(eq);
            value = argument.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        }
        if (!options.contains(name) || !value)
            return std::nullopt;
        if (name == u"--operator")
            parsed.operatorCode = value;
        else if (name == u"--text")
            parsed.text = value;
    }
    if (positional.size() != 1)
        return std::nullopt;
    parsed.image = positional.first();
    return parsed;
}

int usage(QTextStream &err, const char *line)
{
    err << "pelmora-cli: usage: pelmora-cli " << line << '\n';
    return kExitUsage;
}

int refuse(QTextStream &err, const char *message)
{
    err << message << '\n';
    return kExitRefused;
}

// The picture as the tab would hold it, or the refusal's exit status.
std::optional<PictureLoad> loadOrRefuse(const QString &path, QTextStream &err, int &status)
{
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
        err << pictureTooLargeText(load.neededBytes) << '\n';
        status = kExitRefused;
        return std::nullopt;
    }
    return std::nullopt;
}

int encodeLogo(LogoKind kind, const PictureArguments &arguments, QTextStream &out, QTextStream &err)
{
    int status = kExitOk;
    const std::optional<PictureLoad> load = loadOrRefuse(arguments.image, err, status);
    if (!load)
        return status;
    if (load->height > kSmallPictureHeight)
        return refuse(err, picturetext::kTooLargeForLogo);
    out << logoMessageField(kind, load->bits, arguments.operatorCode.value_or(QString())) << '\n';
    return kExitOk;
}

constexpr auto kLogoUsage = "encode logo --operator CODE IMAGE";
constexpr auto kGroupUsage = "encode group IMAGE";
constexpr auto kPictureUsage = "encode picture [--text TEXT] IMAGE";

const Registration logoCommand({{QStringLiteral("encode"), QStringLiteral("logo")},
                                QString::fromLatin1(kLogoUsage),
                                [](const QStringList &arguments, QTextStream &out, QTextStream &err) {
                                    const auto parsed = parseArguments(arguments, {QStringLiteral("--operator")});
                                    // A country code and a two- or three-digit network code.
                                    static const QRegularExpression code(QStringLiteral("^[0-9]{5,6}$"));
                                    if (!parsed || !parsed->operatorCode || !code.match(*parsed->operatorCode).hasMatch())
                                        return usage(err, kLogoUsage);
                                    return encodeLogo(LogoKind::OperatorLogo, *parsed, out, err);
                                }});

const Registration groupCommand({{QStringLiteral("encode"), QStringLiteral("group")},
                                 QString::fromLatin1(kGroupUsage),
                                 [](const QStringList &arguments, QTextStream &out, QTextStream &err) {
                                     const auto parsed = parseArguments(arguments, {});
                                     if (!parsed)
                                         return usage(err, kGroupUsage);
                                     return encodeLogo(LogoKind::GroupGraphic, *parsed, out, err);
                                 }});

const Registration pictureCommand({{QStringLiteral("encode"), QStringLiteral("picture")},
                                   QString::fromLatin1(kPictureUsage),
                                   [](const QStringList &arguments, QTextStream &out, QTextStream &err) {
                                       const auto parsed = parseArguments(arguments, {QStringLiteral("--text")});
                                       if (!parsed)
                                           return usage(err, kPictureUsage);
                                       const QString text = parsed->text.value_or(QString());
                                       if (!pictureMessageTextFits(text))
                                           return refuse(err, picturetext::kTextTooLong);
                                       int status = kExitOk;
                                       const std::optional<PictureLoad> load = loadOrRefuse(parsed->image, err, status);
                                       if (!load)
                                           return status;
                                       const PictureMessage message = preparePictureMessage(load->bits, text);
                                       for (int part = 0; part < kPictureMessageParts; ++part)
                                           out << pictureMessageField(message, part) << '\n';
                                       return kExitOk;
                                   }});

} // namespace

} // namespace pelmora::cli
