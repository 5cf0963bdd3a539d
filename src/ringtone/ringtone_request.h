#pragma once

#include "service/request_builder.h"

#include <QString>

namespace pelmora {

struct ServiceConfig;
struct SettingsState;

// Header segment of a ringtone's message field: 01, then 07 octets of user
// data header: header length 06, IEI 05 (application port addressing, 16-bit
// ports, 3GPP TS 23.040 9.2.3.24.4) of length 04, destination port 0x1581
// (the Smart Messaging ringtone port) and source port 0x0000.
inline constexpr auto kRingtoneHeaderHex = "010706050415810000";

// "|" + header + "|" + the ringtone's hex: the value of field M.
QString ringtoneMessageField(const QString &ringtoneHex);

// The send layout for a ringtone: the sender reduced to digits (eleven zeros
// when at most one is left, kept in settings), "00" dropped from the recipient.
ServiceRequest buildRingtoneRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, const QString &ringtoneHex);

} // namespace pelmora
