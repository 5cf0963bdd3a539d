#pragma once

#include "service/message_kind.h"

#include <QList>

#include <QImage>
#include <QString>

#include <optional>

namespace pelmora {

struct ServiceRequest;

// What a send carries to a phone, finer than the transmission's MessageKind.
enum class SendKind {
    Text,
    Flash,
    Ringtone,
    OperatorLogo,
    GroupGraphic,
    PictureMessage,
};

// "text", "flash", "ringtone", "logo", "group", "picture": the names the
// history stores and pelmora-cli prints.
QString sendKindName(SendKind kind);
std::optional<SendKind> sendKindFromName(const QString &name);
MessageKind messageKindOf(SendKind kind);

// One message to one recipient, as the history keeps it.
struct OutgoingMessage
{
    SendKind kind = SendKind::Text;
    QString recipientName;   // the phone-book name; empty for a number typed in
    QString recipientNumber; // as sent (field N)
    QString text;            // a text message, or a picture message's text
    QString ringtoneTitle;
    QString rtttl;           // the ringtone as converted
    QImage picture;          // black on white, 72 pixels wide
    QString operatorCode;    // of an operator logo
};

// The recipient number a request goes to: its field N as sent.
QString sentRecipientNumber(const QList<ServiceRequest> &requests);

} // namespace pelmora
