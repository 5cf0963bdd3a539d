#pragma once

#include <QRgb>
#include <QString>

#include <optional>

class QImage;

namespace pelmora {

// A colour as the platform packs it: red + 256 x green + 65536 x blue, so blue
// weighs most. The black/white rule compares this value, not the brightness.
qint32 packedColour(QRgb rgb);
inline constexpr qint32 kBlackThreshold = 1200000;
// Black when the packed value is at most 1200000.
bool isBlackPixel(QRgb rgb);

// The most memory any picture file may ask of the decoder. A header that
// claims more is refused, so a hostile file cannot exhaust memory; a
// 24-megapixel photo still fits in formats that decode whole.
inline constexpr int kImageAllocationLimitMb = 128;

// The picture bits of the top-left 72 x pictureHeight pixels of an image,
// laid over the white raster: pixels the image does not cover, and
// transparent ones, are white.
QString pictureBitsFromImage(const QImage &image, int pictureHeight);

// The natural height of a GIF, JPEG or BMP file, read from its header
// without decoding; nothing when the file is not one of them or unreadable.
std::optional<int> readImageHeight(const QString &path);

// The image's top-left 72 x pictureHeight pixels as picture bits (1008 for
// 14 rows, 2016 for 28). Only that region is decoded where the format
// allows; nothing when the file cannot be decoded.
std::optional<QString> convertImage(const QString &path, int pictureHeight);

struct ImageImport
{
    QString bits;      // 72 x height characters
    int height = 0;    // 14 or 28, by the image's height
};

// Measures the height and converts at the height class it falls in.
std::optional<ImageImport> importImage(const QString &path);

} // namespace pelmora
