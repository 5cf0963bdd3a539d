#pragma once

#include "ringtone/ringtone_rules.h"
#include "service/request_builder.h"

#include <QString>

namespace pelmora {

struct ServiceConfig;
struct SettingsState;

// "|" + header + "|" + the ringtone's hex: the value of field M.
QString ringtoneMessageField(const QString &ringtoneHex);

// The send layout for a ringtone: the sender reduced to digits (eleven zeros
// when at most one is left, kept in settings), "00" dropped from the recipient.
ServiceRequest buildRingtoneRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, const QString &ringtoneHex);

} // namespace pelmora
