#include "picture/logo_file.h"

#include "picture/picture_buffer.h"

#include <QFile>

namespace pelmora {

namespace {

// Width 72, height 14 and two fields of value 1, each a 16-bit little-endian
// word; with the zero bytes dropped the four low bytes stand together.
constexpr char kMarker[] = {0x48, 0x0E, 0x01, 0x01};

bool isPixelCharacter(char c)
{
    return c == '0' || c == '1';
}

std::optional<QString> readLogoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kLogoFileReadLimit);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return pictureBitsFromLogoFile(bytes);
}

} // namespace

QString pictureBitsFromLogoFile(const QByteArray &bytes)
{
    QByteArray text = bytes.left(kLogoFileReadLimit);
    text.removeIf([](char c) { return c == 0; });

    const qsizetype marker = text.indexOf(QByteArray::fromRawData(kMarker, sizeof kMarker));
    qsizetype start = 0;
    if (marker < 0) {
        // No marker: read from the fifth character on, header bytes and all.
        start = 4;
    } else {
        start = marker + qsizetype(sizeof kMarker);
        // The header byte after the marker is often zero and already gone;
        // skipping one more byte then would eat the first pixel.
        if (start < text.size() && !isPixelCharacter(text[start]))
            ++start;
    }

    QString bits(kSmallPictureBits, u'0');
    for (qsizetype i = 0; i < kSmallPictureBits && start + i < text.size(); ++i) {
        const char c = text[start + i];
        // "0" white, any other digit black, anything else white.
        if (c >= '1' && c <= '9')
            bits[i] = u'1';
    }
    return bits;
}

std::optional<QString> readNolFile(const QString &path)
{
    return readLogoFile(path);
}

std::optional<QString> readNggFile(const QString &path)
{
    return readLogoFile(path);
}

} // namespace pelmora
