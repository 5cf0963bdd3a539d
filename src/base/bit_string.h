#pragma once

#include <QString>

namespace pelmora {

// Bit strings: text of "0" and "1", most significant bit first. Every payload
// that is built bit by bit uses them and turns into hex only at the end.

// The value's 32-bit two's-complement form (32 characters).
QString toBitString(qint32 value);
// The same for a text; empty when the text is not a number.
QString toBitString(const QString &value);
// The last width characters of toBitString(value): a field of that width.
QString bitField(qint32 value, int width);
// "0" appended until the length is a multiple of 8.
QString padToOctet(const QString &bits);
// Two upper-case hex digits per complete group of 8 bits; a rest is ignored.
QString bitsToHex(const QString &bits);

} // namespace pelmora
