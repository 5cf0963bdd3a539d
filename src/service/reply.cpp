/*
 * Turns the service's comma-separated reply into what the user sees. splitReply cuts it into code,
 * balance and version. interpretReply maps the code to a status line and a failed flag, then fills
 * the balance line and the update flag whatever the code was. Codes are matched by substring, not
 * by equality.
 */
#include "service/reply.h"

#include <QtNumeric>

#include <array>

namespace pelmora {

ReplyFields splitReply(const QString &reply)
{
    ReplyFields fields;
    const qsizetype first = reply.indexOf(u',');
    // With no comma the whole reply is the version and the code stays empty, which interpretReply
    // reports as an unknown code.
    if (first < 0) {
        fields.version = reply;
        return fields;
    }
    fields.code = reply.left(first);
    const QString rest = reply.mid(first + 1);
    const qsizetype second = rest.indexOf(u',');
    // One comma: "01,2.0" gives code "01", no balance and version "2.0".
    if (second < 0) {
        fields.version = rest;
        return fields;
    }
    fields.balance = rest.left(second);
    // "01,5,2.1" gives code "01", balance "5" and version "2.1"; any further commas stay in the
    // version.
    fields.version = rest.mid(second + 1);
    return fields;
}

BalanceLine balanceLineFor(const std::optional<QString> &balanceField)
{
    static const BalanceLine kNone{QStringLiteral(" No messages left"), true};
    if (!balanceField)
        return kNone;
    bool ok = false;
    const double value = balanceField->trimmed().toDouble(&ok);
    // "0", "-3", "abc" and "inf" all give the red line; the number is trimmed only for this test,
    // and the shown text keeps any blanks.
    if (!ok || !qIsFinite(value) || value <= 0)
        return kNone;
    return {QStringLiteral(" You have ") + *balanceField + QStringLiteral(" message left to send"), false};
}

bool isNewerVersion(const QString &serviceVersion, const QString &appVersion)
{
    // A line end or blanks after the version are not part of it.
    QString service = serviceVersion.trimmed();
    if (!service.contains(u'.'))
        return false;
    QString own = appVersion;
    service.remove(u'.');
    own.remove(u'.');
    // Digits compare as text, so "1.10" against "1.9" compares "110" with "19" and gives false.
    return QString::compare(service, own, Qt::CaseSensitive) > 0;
}

namespace {

QString successStatus(const ReplyContext &c, bool *unchanged)
{
    *unchanged = false;
    switch (c.kind) {
    case MessageKind::Text:
        return QStringLiteral(" Message sent to phone");
    case MessageKind::Ringtone:
        return QStringLiteral(" Ringtone sent to phone");
    case MessageKind::Picture:
        return QStringLiteral(" Picture sent to phone");
    case MessageKind::PictureMessage:
        // Part index 2 is the last of three; index 0 shows " part 1 sent to phone".
        if (c.partIndex == 2)
            return QStringLiteral(" Picture message sent to phone");
        return QStringLiteral(" part ") + QString::number(c.partIndex + 1) + QStringLiteral(" sent to phone");
    case MessageKind::Balance:
        // A balance query leaves the status line as it is.
        break;
    }
    *unchanged = true;
    return {};
}

} // namespace

ReplyOutcome interpretReply(const QString &reply, const ReplyContext &context)
{
    struct CodeRule
    {
        const char *code;
        const char *status;
    };
    // Tested by containment, in this order: "9901" counts as "01".
    static constexpr std::array<CodeRule, 5> kErrors = {{
        {"95", " Transmission temporarily failed"},
        {"96", " Invalid recipient number or network"},
        {"97", " Parameter error"},
        {"98", " SMS account balance not sufficient"},
        {"99", " Invalid Username or PIN"},
    }};
    static const QString kUnknown = QStringLiteral(" Unknown responsecode from server");

    const ReplyFields fields = splitReply(reply);
    ReplyOutcome outcome;

    if (fields.code.contains(QLatin1String("01"))) {
        bool unchanged = false;
        const QString status = successStatus(context, &unchanged);
        if (!unchanged)
            outcome.status = status;
    } else {
        bool matched = false;
        // The first rule that matches wins, so code "9599" reports the "95" text.
        for (const CodeRule &rule : kErrors) {
            if (fields.code.contains(QLatin1String(rule.code))) {
                outcome.status = QString::fromLatin1(rule.status);
                outcome.failed = true;
                matched = true;
                break;
            }
        }
        if (!matched) {
            // "81" means "Account OK" only for a balance query; any other kind reports it as
            // unknown.
            if (fields.code.contains(QLatin1String("81")) && context.kind == MessageKind::Balance)
                outcome.status = QStringLiteral(" Account OK");
            else
                outcome.status = kUnknown;
        }
    }

    outcome.balance = balanceLineFor(fields.balance);
    outcome.newerVersion = isNewerVersion(fields.version, context.appVersion);
    return outcome;
}

} // namespace pelmora
