#pragma once

#include <QString>

namespace pelmora::smartmsg {

// Protocol numbers of the picture payloads.

// The service's fixed first octet of every header segment.
inline constexpr int kServiceHeaderOctet = 0x01;

// 3GPP TS 23.040, 9.2.3.24.4: application port addressing, 16-bit ports.
inline constexpr int kIeiPort16 = 0x05;
inline constexpr int kIeiPort16Length = 4;
// 3GPP TS 23.040, 9.2.3.24.1: concatenated short messages, 8-bit reference.
inline constexpr int kIeiConcat8 = 0x00;
inline constexpr int kIeiConcat8Length = 3;

// Smart Messaging destination ports.
inline constexpr int kPortOperatorLogo = 0x1582;
inline constexpr int kPortGroupGraphic = 0x1583;
inline constexpr int kPortPictureMessage = 0x158A;
inline constexpr int kOriginatorPort = 0x0000;

// OTA bitmap header: info field, width, height, number of colours.
inline constexpr int kOtaInfoField = 0x00;
inline constexpr int kOtaColours = 0x01;

// Two (four) upper-case hex digits.
QString hexOctet(int value);
QString hexWord(int value);

// The OTA bitmap header of a 72-pixel wide picture of that many rows.
QString otaBitmapHeader(int height);

// The picture bits as upper-case hex, four pixels a digit, leftmost pixel in
// the most significant bit.
QString pictureBitsToHex(const QString &bits);

} // namespace pelmora::smartmsg
