/*
 * Wraps a ringtone payload in its user data header as field M, and builds the send request with
 * the sender reduced to digits and "00" dropped from the recipient.
 */
#include "ringtone/ringtone_request.h"

namespace pelmora {

QString ringtoneMessageField(const QString &ringtoneHex)
{
    return QString::fromStdString(rtttl::messageField(ringtoneHex.toStdString()));
}

ServiceRequest buildRingtoneRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, const QString &ringtoneHex)
{
    return buildSendRequest(service, settings, recipientNumber, ringtoneMessageField(ringtoneHex),
                            SenderRule::DigitsOnly, RecipientRule::DropDoubleZero);
}

} // namespace pelmora
