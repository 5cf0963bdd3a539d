// pelmora-cli send text|ringtone|logo|group|picture and pelmora-cli balance:
// the window's sends from a script, through the window's own checks,
// builders, transfer and lifecycle.

#include "command.h"
#include "send_setup.h"

#include "base/text_file.h"
#include "compose/send_rules.h"
#include "history/history_store.h"
#include "history/outgoing_message.h"
#include "history/sqlite_history_database.h"
#include "picture/logo_message.h"
#include "picture/picture_file.h"
#include "picture/picture_message.h"
#include "picture/picture_preview.h"
#include "picture/picture_send_check.h"
#include "picture/picture_texts.h"
#include "ringtone/ringtone_encoder.h"
#include "ringtone/ringtone_request.h"
#include "service/reply.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace pelmora::cli {

namespace {

// A text message read from standard input: its 160 characters of up to four
// octets each, with room for the line end after it; nothing more is read.
constexpr qint64 kMaxTextInputBytes = 4 * kMaxMessageLength + 2;

// Option names shared by the option lists in send and by the lookups in the payload builders.
constexpr auto kToOption = "--to";
constexpr auto kFlashOption = "--flash";
constexpr auto kOperatorOption = "--operator";
constexpr auto kTextOption = "--text";

// The last word of each usage line names the positional argument, and send quotes it when that
// argument is missing or repeated.
constexpr auto kTextUsage = "send text --to RECIPIENT[,RECIPIENT...] [--flash] [SEND OPTIONS] TEXT|-";
constexpr auto kRingtoneUsage = "send ringtone --to RECIPIENT[,RECIPIENT...] [SEND OPTIONS] FILE|-";
constexpr auto kLogoUsage = "send logo --to RECIPIENT[,RECIPIENT...] --operator CODE|NAME [SEND OPTIONS] IMAGE";
constexpr auto kGroupUsage = "send group --to RECIPIENT[,RECIPIENT...] [SEND OPTIONS] IMAGE";
constexpr auto kPictureUsage = "send picture --to RECIPIENT[,RECIPIENT...] [--text TEXT] [SEND OPTIONS] IMAGE";
constexpr auto kBalanceUsage = "balance [--folder DIR] [--ca-file FILE] [--json]";

// The problem line is left out when problem is empty. The usage line always follows, with the
// usage exit status.
int usage(QTextStream &err, const QString &problem, const char *line)
{
    if (!problem.isEmpty())
        err << "pelmora-cli: " << problem << '\n';
    err << "pelmora-cli: usage: pelmora-cli " << line << '\n';
    return kExitUsage;
}

int refuse(QTextStream &err, const QString &message)
{
    // A message box's text, with its line breaks as this system writes them.
    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    err << text << '\n';
    return kExitRefused;
}

// Opens a file, or standard input for "-"; false, with the refusal written, when it cannot be.
bool openInput(QFile &file, const QString &path, QTextStream &err)
{
    bool opened = false;
    if (path == u"-") {
        // Standard input is wrapped, not reopened, so data piped in is what gets read.
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        refuse(err, QStringLiteral("pelmora-cli: cannot read ") + path + QStringLiteral(": ") + file.errorString());
    return opened;
}

// The recipients of --to, in order: each a phone-book name, a phone-book
// entry or a number; one option may list several, separated by commas or, as
// in the window's recipient boxes, by semicolons.
// Nothing, with the refusal written, when one of them cannot be sent to.
std::optional<QList<Recipient>> resolveRecipients(const QStringList &given, const PhoneBook &book, QTextStream &err)
{
    // First every --to value is split into recipient texts, then each text is resolved and checked
    // in order.
    QStringList texts;
    for (const QString &value : given) {
        // A name that itself holds a comma or a semicolon is one recipient.
        if (phoneBookEntryNamed(book, value)) {
            texts << value;
            continue;
        }
        // A comma piece that holds kRecipientSeparator and is not itself a phone-book name goes to
        // recipientEntries. Any other piece is kept whole.
        for (const QString &piece : value.split(u',')) {
            if (piece.contains(kRecipientSeparator) && !phoneBookEntryNamed(book, piece))
                texts << recipientEntries(piece, book);
            else
                texts << piece;
        }
    }
    // Without any --to text, one empty entry still goes through the checks below, so the run is
    // refused instead of sending to nobody.
    if (texts.isEmpty())
        texts << QString();
    QList<Recipient> recipients;
    for (const QString &text : std::as_const(texts)) {
        const QString wanted = text.trimmed();
        // A trimmed text that names a phone-book entry is replaced by that entry before
        // recipientFromText parses it.
        const std::optional<QString> entry = phoneBookEntryNamed(book, wanted);
        const std::optional<Recipient> recipient = recipientFromText(entry.value_or(wanted));
        if (!recipient) {
            refuse(err, QString::fromLatin1(kNoRecipientText));
            return std::nullopt;
        }
        // The window would send to no number at all; a script more likely mistyped a name.
        if (normalizedNumber(recipient->number).isEmpty()) {
            refuse(err, QStringLiteral("pelmora-cli: \"") + wanted
                       + QStringLiteral("\" is neither a phone number nor a name in the phone book"));
            return std::nullopt;
        }
        // The first bad recipient stops the whole list, so nothing is sent to the others either.
        recipients << *recipient;
    }
    return recipients;
}

// What goes to every recipient, once the input has passed the checks.
struct Payload
{
    // Filled once per run. send copies it for each recipient and adds the name and number there.
    OutgoingMessage message; // without the recipient
    // Called with each recipient's number. It returns every request that recipient's send needs:
    // one for a text, ringtone or logo, and kPictureMessageParts for a picture message.
    std::function<QList<ServiceRequest>(SendSetup &setup, const QString &number)> build;
};

std::optional<Payload> textPayload(const Arguments &arguments, QTextStream &err)
{
    // send has already required exactly one positional argument.
    const QString source = arguments.positional.first();
    QString text = source;
    // Only "-" reads standard input; any other value is the message text itself.
    if (source == u"-") {
        QFile input;
        if (!openInput(input, source, err))
            return std::nullopt;
        // Reading stops at kMaxTextInputBytes. Any status other than Read is reported as too many
        // characters.
        const TextFileContents contents = readTextLimited(input, kMaxTextInputBytes);
        if (contents.status != TextFileStatus::Read) {
            refuse(err, QStringLiteral("pelmora-cli: more than %1 characters on standard input").arg(kMaxMessageLength));
            return std::nullopt;
        }
        text = contents.text;
        // The line end that echo and here-documents put after the text is not part of it.
        if (text.endsWith(u'\n'))
            text.chop(text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    }
    // The message box holds line feeds; CR LF is how a line break goes out.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.isEmpty()) {
        refuse(err, QStringLiteral("pelmora-cli: the message is empty"));
        return std::nullopt;
    }
    // The counted length, not the number of QChars, is checked against the limit.
    if (const int length = countedMessageLength(text); length > kMaxMessageLength) {
        refuse(err, QStringLiteral("pelmora-cli: the message holds %1 characters, more than the %2 that fit "
                                   "(a line break counts two)")
                        .arg(length)
                        .arg(kMaxMessageLength));
        return std::nullopt;
    }
    const bool flash = arguments.flags.contains(QLatin1String(kFlashOption));
    Payload payload;
    payload.message.kind = flash ? SendKind::Flash : SendKind::Text;
    payload.message.text = text;
    // The text and the flash choice are captured by value, so the builder does not depend on the
    // parsed arguments.
    payload.build = [text, flash](SendSetup &sending, const QString &number) {
        return QList<ServiceRequest>{flash ? buildFlashRequest(sending.service, sending.settings, number, text)
                                           : buildTextRequest(sending.service, sending.settings, number, text)};
    };
    return payload;
}

std::optional<Payload> ringtonePayload(const Arguments &arguments, QTextStream &err)
{
    QFile input;
    if (!openInput(input, arguments.positional.first(), err))
        return std::nullopt;
    // Read as the tab reads a ringtone file, and no further than one may hold.
    const RingtoneFile file = readRingtoneFile(input);
    if (file.refusal != RingtoneRefusal::None) {
        refuse(err, refusalMessage(file.refusal).text);
        return std::nullopt;
    }
    const QString &text = file.text;
    RingtoneConversion conversion;
    const RingtoneResult result = conversion.convertChecked(text);
    // Both checks must pass; a result that is ok from a conversion that is not ready is refused
    // with result.refusal.
    if (!result.ok || !conversion.isReady()) {
        refuse(err, refusalMessage(result.refusal).text);
        return std::nullopt;
    }
    Payload payload;
    payload.message.kind = SendKind::Ringtone;
    payload.message.ringtoneTitle = conversion.songTitle();
    // The history keeps the RTTTL text as read, while the request carries the converted hex.
    payload.message.rtttl = text;
    const QString hex = conversion.hex();
    // The hex is worked out once here and copied into the builder for every recipient.
    payload.build = [hex](SendSetup &sending, const QString &number) {
        return QList<ServiceRequest>{buildRingtoneRequest(sending.service, sending.settings, number, hex)};
    };
    return payload;
}

std::optional<Payload> picturePayload(SendKind kind, const Arguments &arguments, const SendSetup &setup,
                                      QTextStream &err)
{
    const PictureLoad load = loadPictureFile(arguments.positional.first());
    // Refusals come in a fixed order: unknown format, then too large, then any other failed load.
    if (load.status == PictureLoadStatus::UnknownFormat) {
        refuse(err, QString::fromLatin1(picturetext::kUnknownFormatText));
        return std::nullopt;
    }
    if (load.status == PictureLoadStatus::TooLarge) {
        refuse(err, pictureTooLargeText(load.neededBytes));
        return std::nullopt;
    }
    if (!load.loaded()) {
        refuse(err, QString::fromLatin1(picturetext::kUnreadableText));
        return std::nullopt;
    }
    const PictureSendKind pictureKind = kind == SendKind::OperatorLogo ? PictureSendKind::OperatorLogo
        : kind == SendKind::GroupGraphic                               ? PictureSendKind::GroupGraphic
                                                                       : PictureSendKind::PictureMessage;
    const QString text = arguments.value(QLatin1String(kTextOption));
    // pictureSendRefusal receives the operator index and the --text value for every kind, and
    // decides whether they suit this kind and the picture's height.
    const int operatorIndex = operatorIndexFor(setup.operators, arguments.value(QLatin1String(kOperatorOption)));
    if (const auto refusal = pictureSendRefusal(pictureKind, load.height, setup.operators, operatorIndex, text)) {
        refuse(err, refusal->text);
        return std::nullopt;
    }

    Payload payload;
    payload.message.kind = kind;
    // The history preview is drawn on a white background.
    payload.message.picture = renderPicturePreview(load.bits, qRgb(255, 255, 255));
    const QString bits = load.bits;
    if (kind == SendKind::PictureMessage) {
        payload.message.text = text;
        // preparePictureMessage runs each time the builder is called, so each recipient gets its
        // own parts.
        payload.build = [bits, text](SendSetup &sending, const QString &number) {
            // The three parts and their reference are made once, with part 1.
            const PictureMessage message = preparePictureMessage(bits, text);
            QList<ServiceRequest> parts;
            // All parts are built in this one call and returned together in part order.
            for (int part = 0; part < kPictureMessageParts; ++part)
                parts << buildPictureMessageRequest(sending.service, sending.settings, number, message, part);
            return parts;
        };
        return payload;
    }
    const LogoKind logo = kind == SendKind::GroupGraphic ? LogoKind::GroupGraphic : LogoKind::OperatorLogo;
    // The operator index is used only after pictureSendRefusal has passed. A group graphic carries
    // an empty operator code.
    const QString operatorCode = logo == LogoKind::OperatorLogo ? setup.operators.operatorCodes.at(operatorIndex)
                                                                : QString();
    payload.message.operatorCode = operatorCode;
    payload.build = [bits, logo, operatorCode](SendSetup &sending, const QString &number) {
        return QList<ServiceRequest>{
            buildLogoRequest(sending.service, sending.settings, number, logo, bits, operatorCode)};
    };
    return payload;
}

// 0 sent, 3 refused by the service, 4 no answer: the worst of a run counts.
int exitStatusOf(TransmissionOutcome outcome)
{
    switch (outcome) {
    case TransmissionOutcome::Sent:
        return kExitOk;
    case TransmissionOutcome::Refused:
        return kExitServiceRefused;
    case TransmissionOutcome::NoResponse:
    case TransmissionOutcome::TransferError:
    // A cancelled send and a transfer error count the same as no answer.
    case TransmissionOutcome::Cancelled:
        break;
    }
    return kExitNoAnswer;
}

QJsonValue balanceValue(const std::optional<QString> &balance)
{
    // For example, "42" becomes the JSON number 42, "n/a" stays a string, and no balance becomes
    // null.
    if (!balance)
        return QJsonValue::Null;
    bool ok = false;
    const qlonglong number = balance->toLongLong(&ok);
    return ok ? QJsonValue(number) : QJsonValue(*balance);
}

void addResult(QJsonObject &object, const TransmissionResult &result)
{
    // code is null when no reply came, so a missing reply can be told apart from any reply code.
    object.insert(QStringLiteral("code"), result.replied ? QJsonValue(result.replyCode) : QJsonValue::Null);
    object.insert(QStringLiteral("status"), result.status);
    object.insert(QStringLiteral("balance"), balanceValue(result.balance));
    // The error key appears only when there is transfer error text.
    if (!result.transferError.isEmpty())
        object.insert(QStringLiteral("error"), result.transferError);
}

// The status line and, after a reply, the balance line, as the window shows them.
void printLines(QTextStream &out, const TransmissionResult &result, bool historyWritten = true)
{
    // The suffix marks a status line whose send went out but was not recorded in the history.
    out << result.status << (historyWritten ? "" : kHistoryNotWrittenSuffix) << '\n';
    if (result.replied)
        out << balanceLineFor(result.balance).text << '\n';
}

void printJson(QTextStream &out, const QJsonObject &object)
{
    // Compact output keeps each object on one line, giving one JSON line per recipient.
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
}

int send(SendKind kind, const char *usageLine, const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // --flash is offered only for text, --operator only for logos and --text only for picture
    // messages. The other kinds do not list them.
    QStringList valueOptions = {QLatin1String(kToOption), QLatin1String(kFolderOption), QLatin1String(kCaFileOption)};
    QStringList flagOptions = {QLatin1String(kJsonOption)};
    if (kind == SendKind::Text)
        flagOptions << QLatin1String(kFlashOption);
    if (kind == SendKind::OperatorLogo)
        valueOptions << QLatin1String(kOperatorOption);
    if (kind == SendKind::PictureMessage)
        valueOptions << QLatin1String(kTextOption);
    const Arguments parsed = parseArguments(arguments, valueOptions, flagOptions);
    if (!parsed.ok())
        return usage(err, parsed.error, usageLine);
    // For kTextUsage the last word is "TEXT|-", so the message reads "one TEXT|- expected".
    if (parsed.positional.size() != 1)
        return usage(err, QStringLiteral("one ") + QString::fromLatin1(usageLine).section(u' ', -1)
                              + QStringLiteral(" expected"),
                     usageLine);

    SendSetup setup;
    QString error;
    // A setup that fails to load is reported as a usage error, not as a refusal.
    if (!loadSetup(parsed, setup, error))
        return usage(err, error, usageLine);
    // Recipients are resolved before the payload, so a bad name is refused before any file or
    // standard input is read.
    const std::optional<QList<Recipient>> recipients =
        resolveRecipients(parsed.values.value(QLatin1String(kToOption)), setup.phoneBook, err);
    if (!recipients)
        return kExitRefused;
    std::optional<Payload> payload;
    switch (kind) {
    case SendKind::Text:
    case SendKind::Flash:
        payload = textPayload(parsed, err);
        break;
    case SendKind::Ringtone:
        payload = ringtonePayload(parsed, err);
        break;
    case SendKind::OperatorLogo:
    case SendKind::GroupGraphic:
    case SendKind::PictureMessage:
        payload = picturePayload(kind, parsed, setup, err);
        break;
    }
    if (!payload)
        return kExitRefused;

    const bool json = parsed.flags.contains(QLatin1String(kJsonOption));
    // One history store, in the setup's app folder, serves every recipient of the run.
    HistoryStore history(setup.settings.appFolder + QString::fromLatin1(kHistoryFileName), createSqliteHistoryDatabase);
    bool historyProblemShown = false;
    int status = kExitOk;
    for (const Recipient &recipient : *recipients) {
        OutgoingMessage message = payload->message;
        message.recipientName = recipient.name;
        message.recipientNumber = recipient.number;
        // The builder runs inside runSend with this recipient's number, so requests are made fresh
        // for each recipient.
        const SendOutcome sent = runSend(setup, history, message, [&]() { return payload->build(setup, recipient.number); });
        const TransmissionResult &result = sent.entry.result;
        if (json) {
            QJsonObject object;
            // The number comes from the entry runSend returns, not from the --to text.
            object.insert(QStringLiteral("recipient"), sent.entry.message.recipientNumber);
            object.insert(QStringLiteral("name"), recipient.name.isEmpty() ? QJsonValue::Null : QJsonValue(recipient.name));
            object.insert(QStringLiteral("kind"), sendKindName(message.kind));
            object.insert(QStringLiteral("outcome"), outcomeName(result.outcome));
            addResult(object, result);
            object.insert(QStringLiteral("history"), sent.historyWritten);
            printJson(out, object);
        } else {
            printLines(out, result, sent.historyWritten);
        }
        // Each result is flushed as soon as it is known, so a script sees it before the next send
        // starts.
        out.flush();
        // The history error is printed at most once per run, however many entries failed.
        if (!sent.historyWritten && !historyProblemShown) {
            err << "pelmora-cli: history not written: " << history.errorText() << '\n';
            historyProblemShown = true;
        }
        // max keeps the worst result: for example Sent, Refused and NoResponse give 0, 3 and 4,
        // and the run ends with 4.
        status = std::max(status, exitStatusOf(result.outcome));
    }
    return status;
}

int balance(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const Arguments parsed = parseArguments(
        arguments, {QLatin1String(kFolderOption), QLatin1String(kCaFileOption)}, {QLatin1String(kJsonOption)});
    if (!parsed.ok())
        return usage(err, parsed.error, kBalanceUsage);
    // balance takes no positional argument; the first one given is named in the error.
    if (!parsed.positional.isEmpty())
        return usage(err, QStringLiteral("unexpected ") + parsed.positional.first(), kBalanceUsage);
    SendSetup setup;
    QString error;
    if (!loadSetup(parsed, setup, error))
        return usage(err, error, kBalanceUsage);
    const SettingsState &settings = setup.settings;
    // The query carries the settings' user id, PIN and app version, with no recipient.
    const ServiceRequest request =
        buildQueryRequest(setup.service, settings.userId, settings.userPin, settings.appVersion);
    const TransmissionResult result = runQuery(setup, request);
    if (parsed.flags.contains(QLatin1String(kJsonOption))) {
        QJsonObject object;
        object.insert(QStringLiteral("kind"), QStringLiteral("balance"));
        addResult(object, result);
        printJson(out, object);
    } else {
        printLines(out, result);
    }
    // The exit status follows the same mapping as a send: 0, 3 or 4.
    return exitStatusOf(result.outcome);
}

// Each command captures its own kind and usage line, so all five send commands share one send
// function.
Command sendCommand(const char *kind, const char *usageLine, SendKind sendKind)
{
    return {{QStringLiteral("send"), QString::fromLatin1(kind)}, QString::fromLatin1(usageLine),
            [sendKind, usageLine](const QStringList &arguments, QTextStream &out, QTextStream &err) {
                return send(sendKind, usageLine, arguments, out, err);
            }};
}

const Registration sendText(sendCommand("text", kTextUsage, SendKind::Text));
const Registration sendRingtone(sendCommand("ringtone", kRingtoneUsage, SendKind::Ringtone));
const Registration sendLogo(sendCommand("logo", kLogoUsage, SendKind::OperatorLogo));
const Registration sendGroup(sendCommand("group", kGroupUsage, SendKind::GroupGraphic));
const Registration sendPicture(sendCommand("picture", kPictureUsage, SendKind::PictureMessage));
// balance is registered with a single word, while each send command has two.
const Registration balanceCommand({{QStringLiteral("balance")}, QString::fromLatin1(kBalanceUsage), balance});

} // namespace

} // namespace pelmora::cli
