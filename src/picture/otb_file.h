#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelmora {

// OTB files: an OTA bitmap as it travels in an operator logo: the info field
// 00, the width, the height and the depth 01, then the pixels row after row
// with no padding between rows, most significant bit first, 1 black.

struct OtbReading
{
    // The picture buffer's form: 72 characters a row, 14 or 28 rows by the
    // file's height, the file's picture at the top left on white.
    std::optional<QString> bits;
    int width = 0;  // as the header gives them
    int height = 0;
    QString error;  // why there are no bits

    bool ok() const { return bits.has_value(); }
};

// Reads a bitmap of at most 72 x 28 pixels. Refuses, with a message, a
// header that is short or not a plain black-and-white bitmap, a larger
// picture, and pixel data that is cut short or followed by more octets.
OtbReading readOtb(const QByteArray &bytes);

// readOtb of a file's contents; an error when it cannot be read.
OtbReading readOtbFile(const QString &path);

// The OTB octets of picture bits, 72 x 14 or 72 x 28 ("1" black); empty
// for bits of any other length.
QByteArray writeOtb(const QString &pictureBits);

} // namespace pelmora
