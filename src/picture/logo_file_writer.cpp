/*
 * Builds NOL and NGG files in memory and writes them out with QSaveFile. Both start with a
 * four-byte tag and a version word. A NOL file adds the operator code split into a country word
 * and a network word. Both end with pictureSection's width, height, depth, colours and zero words,
 * followed by the 1008 pixel characters. Inputs are checked first, so every byte array returned
 * has the full layout.
 */
#include "picture/logo_file_writer.h"

#include "picture/picture_buffer.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace pelmora {

namespace {

constexpr quint16 kFormatVersion = 1;
constexpr quint16 kDepth = 1;   // black and white
constexpr quint16 kColours = 1;

constexpr qsizetype kCountryCodeDigits = 3;

bool isPictureBits(const QString &bits)
{
    if (bits.size() != kSmallPictureBits)
        return false;
    return std::all_of(bits.begin(), bits.end(), [](QChar c) { return c == u'0' || c == u'1'; });
}

bool isDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void appendWord(QByteArray &bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

// The words from the width on, and the pixels.
QByteArray pictureSection(const QString &bits)
{
    QByteArray bytes;
    appendWord(bytes, kPictureWidth);
    appendWord(bytes, kSmallPictureHeight);
    appendWord(bytes, kDepth);
    appendWord(bytes, kColours);
    // A word whose meaning no reader knows; logo tools write 0.
    appendWord(bytes, 0);
    // toLatin1 turns each '0' or '1' into one byte, so 1008 bytes of pixels.
    bytes.append(bits.toLatin1());
    return bytes;
}

} // namespace

std::optional<QByteArray> nolFileBytes(const QString &pictureBits, const QString &operatorCode)
{
    if (!isPictureBits(pictureBits))
        return std::nullopt;
    if ((operatorCode.size() != 5 && operatorCode.size() != 6) || !isDigits(operatorCode))
        return std::nullopt;
    QByteArray bytes("NOL\0", 4);
    appendWord(bytes, kFormatVersion);
    // The first three digits as a number: "24001" gives 240 here and 1 below, and a leading zero
    // of the network code is lost, so "310026" gives 310 and 26.
    appendWord(bytes, operatorCode.left(kCountryCodeDigits).toUShort());
    appendWord(bytes, operatorCode.mid(kCountryCodeDigits).toUShort());
    return bytes + pictureSection(pictureBits);
}

std::optional<QByteArray> nggFileBytes(const QString &pictureBits)
{
    if (!isPictureBits(pictureBits))
        return std::nullopt;
    QByteArray bytes("NGG\0", 4);
    appendWord(bytes, kFormatVersion);
    return bytes + pictureSection(pictureBits);
}

bool savePictureFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write discards the temporary file, so the old file stays as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // commit moves the written file into place, and returns false if an earlier write had failed.
    return file.commit();
}

} // namespace pelmora
