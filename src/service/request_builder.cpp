/*
 * Builds the form bodies posted to the service's message page. Text and flash messages go through
 * encodeMessageText, then windows1252FieldText, and buildSendRequest places the result after "M="
 * as it is. UID, O and PW go through percentEncodeValue, while the recipient number and VER are
 * written without it. buildSendRequest rewrites settings.sender through prepareSender, so a send
 * changes the caller's SettingsState.
 */
#include "service/request_builder.h"

#include "service/message_field.h"

#include "service/service_config.h"
#include "base/settings_state.h"
#include "base/text_codec.h"

#include <array>
#include <utility>

namespace pelmora {

QString encodeMessageText(const QString &text)
{
    // The order matters: "%" first, and "\" before "\n" is introduced.
    static const std::array<std::pair<QString, QString>, 9> kReplacements = {{
        {QStringLiteral("%"), QStringLiteral("%25")},
        {QStringLiteral("\\"), QStringLiteral("/")},
        {QStringLiteral("&"), QStringLiteral("%26")},
        {QStringLiteral("+"), QStringLiteral("%2B")},
        {QStringLiteral("#"), QStringLiteral("%23")},
        {QStringLiteral(" "), QStringLiteral("%20")},
        {QStringLiteral("="), QStringLiteral("%3D")},
        {QStringLiteral("\r"), QString()},
        {QStringLiteral("\n"), QStringLiteral("\\n")},
    }};
    // Traced: "50% & more\r\n" becomes "50%25%20%26%20more\n" with a literal backslash and "n" at
    // the end. A typed backslash arrives as "/".
    QString encoded = text;
    for (const auto &[find, replace] : kReplacements)
        encoded.replace(find, replace);
    return encoded;
}

QString windows1252FieldText(const QString &text)
{
    QString field;
    field.reserve(text.size());
    for (const QChar c : text) {
        // ASCII includes the "%" escapes encodeMessageText made, so they pass unchanged.
        if (c.unicode() < 0x80) {
            field += c;
            continue;
        }
        // "é" maps to octet 0xE9 and is sent as "%E9"; the octet is at least 0x80, so the hex
        // always has two digits.
        const unsigned char octet = codec::windows1252Byte(c);
        if (octet < 0x80) { // the code page has no octet for it
            field += u'?';
            continue;
        }
        field += u'%' + QString::number(octet, 16).toUpper();
    }
    return field;
}

QString percentEncodeValue(const QString &value)
{
    // Unreserved characters stay as they are: "a&b" gives "a%26b", and "ø" gives its UTF-8 octets
    // "%C3%B8".
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

QString userDataMessageField(const QString &headerHex, const QString &dataHex)
{
    // Hex is ASCII.
    return QString::fromLatin1(userDataField(headerHex.toLatin1().toStdString(), dataHex.toLatin1().toStdString()));
}

QString prepareSender(SettingsState &settings, SenderRule rule)
{
    if (rule == SenderRule::DigitsOnly)
        settings.sender = normalizedNumber(settings.sender);
    // A sender of zero or one character, after the rule, becomes eleven zeros.
    if (settings.sender.size() <= 1)
        settings.sender = QStringLiteral("00000000000");
    return settings.sender;
}

QString prepareRecipient(const QString &recipientNumber, RecipientRule rule)
{
    QString number = normalizedNumber(recipientNumber);
    // After normalizing, "0046701234567" becomes "46701234567"; KeepAsIs sends the "00".
    if (rule == RecipientRule::DropDoubleZero && number.startsWith(QStringLiteral("00")))
        number.remove(0, 2);
    return number;
}

ServiceRequest buildSendRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, const QString &messageField,
                                SenderRule senderRule, RecipientRule recipientRule, bool flash)
{
    const QString number = prepareRecipient(recipientNumber, recipientRule);
    // prepareSender writes its result back into settings.sender.
    const QString sender = prepareSender(settings, senderRule);
    ServiceRequest request;
    request.url = service.messagePageUrl();
    // A flash message is marked by a backslash right after "M=".
    request.body = QStringLiteral("N=") + number
        + QStringLiteral("&UID=") + percentEncodeValue(settings.userId)
        + QStringLiteral("&O=") + percentEncodeValue(sender)
        + QStringLiteral("&PW=") + percentEncodeValue(settings.userPin)
        + QStringLiteral("&VER=") + settings.appVersion
        + (flash ? QStringLiteral("&M=\\") : QStringLiteral("&M=")) + messageField;
    return request;
}

ServiceRequest buildTextRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, const QString &text)
{
    return buildSendRequest(service, settings, recipientNumber, windows1252FieldText(encodeMessageText(text)),
                            SenderRule::AsTyped, RecipientRule::DropDoubleZero);
}

ServiceRequest buildFlashRequest(const ServiceConfig &service, SettingsState &settings,
                                 const QString &recipientNumber, const QString &text)
{
    return buildSendRequest(service, settings, recipientNumber, windows1252FieldText(encodeMessageText(text)),
                            SenderRule::AsTyped, RecipientRule::DropDoubleZero, true);
}

ServiceRequest buildQueryRequest(const ServiceConfig &service, const QString &userId,
                                 const QString &userPin, const QString &appVersion)
{
    ServiceRequest request;
    request.url = service.messagePageUrl();
    // "N=?" asks for the account state instead of sending, with the fields in a different order
    // from the send layout.
    request.body = QStringLiteral("UID=") + percentEncodeValue(userId)
        + QStringLiteral("&PW=") + percentEncodeValue(userPin)
        + QStringLiteral("&VER=") + appVersion + QStringLiteral("&N=?");
    return request;
}

} // namespace pelmora
