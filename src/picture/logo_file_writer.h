#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelmora {

// NOL (operator logo) and NGG (caller group graphic) files of a 72 x 14
// picture, in the layout logo_file reads and other logo tools write: a
// header of 16-bit little-endian words, then one "0" or "1" per pixel.
//   NGG: "NGG" 00, 1, width, height, 1, 1, 0, pixels
//   NOL: "NOL" 00, 1, country code, network code, width, height, 1, 1, 0, pixels

// The NOL file for the network of an operator code as op.dat gives it:
// three digits of country code, then two or three of network code
// ("24001", "310260"). Nothing when the bits are not 1008 "0"/"1"
// characters or the code is not five or six digits.
std::optional<QByteArray> nolFileBytes(const QString &pictureBits, const QString &operatorCode);

// The NGG file; nothing when the bits are not 1008 "0"/"1" characters.
std::optional<QByteArray> nggFileBytes(const QString &pictureBits);

// Writes a picture file whole, replacing it atomically, so a failed save
// leaves the old file as it was.
bool savePictureFile(const QString &path, const QByteArray &bytes);

} // namespace pelmora
