#pragma once

#include "service/request_builder.h"

#include <QString>

namespace pelmora {

enum class LogoKind {
    OperatorLogo,
    GroupGraphic,
};

// The operator code as sent: country and network code in three octets with
// swapped nibbles. A five-digit code c1..c5 gives c2 c1 "F" c3 c5 c4 (24001:
// 42F010); a six-digit code (three-digit network code) puts c6 in place of
// the "F" (310260: 130062). A shorter code leaves its missing digits out.
QString operatorCodeField(const QString &operatorCode);

// The header segment: service octet, user data header length, and the
// 16-bit port element for the logo's port.
QString logoHeaderHex(LogoKind kind);

// The M field: "|" header "|" [operator code] OTA bitmap header and 252 hex
// digits of the first 1008 picture bits.
QString logoMessageField(LogoKind kind, const QString &pictureBits, const QString &operatorCode = {});

// The send request of an operator logo or caller group graphic; the
// recipient keeps a leading "00", the sender is reduced to digits.
ServiceRequest buildLogoRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, LogoKind kind,
                                const QString &pictureBits, const QString &operatorCode = {});
} // namespace pelmora
