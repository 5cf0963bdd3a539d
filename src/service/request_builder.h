#pragma once

#include "base/recipient_number.h"

#include <QString>

namespace pelmora {

struct ServiceConfig;
struct SettingsState;

struct ServiceRequest
{
    QString url;
    QString body;
};

// The message field's text encoding: the replacement table in its order.
QString encodeMessageText(const QString &text);

// The service reads the message field as Windows-1252 octets, as it reads
// the ringtone titles and picture texts inside hex payloads. ASCII passes
// unchanged; any other character goes as its Windows-1252 octet,
// percent-encoded ("\u00e5\u20ac" gives "%E5%80"), or as "?" when the code
// page has none.
QString windows1252FieldText(const QString &text);

// Form value encoding for UID, PW and O, so "&", "=" or "#" in a PIN or
// user name reaches the service whole. Non-ASCII goes as UTF-8.
QString percentEncodeValue(const QString &value);

// "|" + header + "|" + data: the message field of a Smart Messaging payload.
QString userDataMessageField(const QString &headerHex, const QString &dataHex);

enum class SenderRule {
    AsTyped,    // text and flash: the sender may be a name
    DigitsOnly, // ringtone, logo, group graphic, picture message
};

enum class RecipientRule {
    DropDoubleZero, // "00" international prefix is not sent
    KeepAsIs,       // operator logo and caller group graphic
};

// Applies the sender rule and the eleven-zero replacement to settings.sender,
// which keeps the result until the program ends, and returns it.
QString prepareSender(SettingsState &settings, SenderRule rule);
QString prepareRecipient(const QString &recipientNumber, RecipientRule rule);

// The send layout N, UID, O, PW, VER, M; messageField is placed as it is.
ServiceRequest buildSendRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, const QString &messageField,
                                SenderRule senderRule, RecipientRule recipientRule, bool flash = false);

// The text, encoded and then in Windows-1252, as the message field.
ServiceRequest buildTextRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, const QString &text);
ServiceRequest buildFlashRequest(const ServiceConfig &service, SettingsState &settings,
                                 const QString &recipientNumber, const QString &text);

// The query layout of the balance and account checks.
ServiceRequest buildQueryRequest(const ServiceConfig &service, const QString &userId,
                                 const QString &userPin, const QString &appVersion);

} // namespace pelmora
