#pragma once

#include "base/bit_writer.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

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

// Smart Messaging destination ports (5506, 5507 and 5514).
inline constexpr int kPortOperatorLogo = 0x1582;
inline constexpr int kPortGroupGraphic = 0x1583;
inline constexpr int kPortPictureMessage = 0x158A;
inline constexpr int kOriginatorPort = 0x0000;

// Smart Messaging 3.0.0, OTA bitmap: a header of info
// field, width, height and number of colours, one octet each.
inline constexpr int kOtaInfoField = 0x00;
inline constexpr int kOtaColours = 0x01;
inline constexpr int kOtaBitmapHeaderLength = 4;

// The application port addressing element for that destination port.
void appendPortAddressing(BitWriter &userDataHeader, int destinationPort);
// The concatenation element of part partNumber (1 to partCount).
void appendConcatenation(BitWriter &userDataHeader, int reference, int partCount, int partNumber);

// The header segment in hex: the service octet, the number of octets that
// follow, the user data header length, then the user data header.
QString headerSegmentHex(QByteArrayView userDataHeader);

// The OTA bitmap header of a 72-pixel wide picture of that many rows.
void appendOtaBitmapHeader(BitWriter &out, int height);

// Picture bits ("1" black, rows of 72 from the top), one bit a pixel, the
// leftmost pixel in the most significant bit.
void appendPictureBits(BitWriter &out, QStringView pictureBits);

} // namespace pelmora::smartmsg
