#include "ringtone/ringtone_request.h"

namespace pelmora {

QString ringtoneMessageField(const QString &ringtoneHex)
{
    return userDataMessageField(QLatin1String(kRingtoneHeaderHex), ringtoneHex);
}

ServiceRequest buildRingtoneRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, const QString &ringtoneHex)
{
    return buildSendRequest(service, settings, recipientNumber, ringtoneMessageField(ringtoneHex),
                            SenderRule::DigitsOnly, RecipientRule::DropDoubleZero);
}

} // namespace pelmora
