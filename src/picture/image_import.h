#pragma once

#include "picture/corner_reader.h"

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

#include <optional>

namespace pelmora {

// A colour as the platform packs it: red + 256 x green + 65536 x blue, so blue
// weighs most. The black/white rule compares this value, not the brightness.
qint32 packedColour(QRgb rgb);
inline constexpr qint32 kBlackThreshold = 1200000;
// Black when the packed value is at most 1200000.
bool isBlackPixel(QRgb rgb);

// The most memory a decode may ask for. GIF and BMP files and sequential
// JPEGs are read only as far as the picture's corner and stay far below it
// whatever their size; a JPEG whose decoder keeps the whole image (a
// progressive or multi-scan one) is refused when its header says it would
// pass it, so no file can make an import grow past this.
inline constexpr int kImageAllocationLimitMb = 48;
inline constexpr qint64 kImageAllocationLimitBytes = qint64(kImageAllocationLimitMb) * 1024 * 1024;
// A progressive JPEG passes over its whole image once per scan; encoders
// write about ten.
inline constexpr int kMaxJpegScans = 200;

// The picture bits of the top-left 72 x pictureHeight pixels of an image,
// laid over the white raster: pixels the image does not cover, and
// transparent ones, are white.
QString pictureBitsFromImage(const QImage &image, int pictureHeight);

enum class ImageFormat { Gif, Jpeg, Bmp };

// What a picture file's header tells before any pixel is decoded.
struct ImageProbe
{
    ImageFormat format = ImageFormat::Bmp;
    QSize size;
    // The top-left corner is read without decoding the rest of the image.
    bool readsInPart = true;
    // Memory a decode of the whole image asks for (when not read in part).
    qint64 wholeDecodeBytes = 0;
    // Pixels (or bytes of a run-length stream) decoded to reach the corner.
    qint64 work = 0;
};

// The header of a GIF, JPEG or BMP file, the format taken from the content;
// nothing when the file is none of them or its header does not read.
std::optional<ImageProbe> probeImage(const QString &path);

// Whether importing the file takes long enough that the window must not
// wait for it: a format that cannot be cut short with a large image. Reads
// only the start of the file.
bool isSlowImageImport(const QString &path);

// The natural height of a GIF, JPEG or BMP file, read from its header
// without decoding; nothing when the file is not one of them or unreadable.
std::optional<int> readImageHeight(const QString &path);

enum class ImageImportStatus {
    Imported,
    Unreadable, // not a GIF, JPEG or BMP, or its pixels do not decode
    TooLarge,   // decoding would need more than the allocation limit
    Cancelled,
};

struct ImageImport
{
    QString bits;      // 72 x height characters
    int height = 0;    // 14 or 28, by the image's height
};

struct ImageImportResult
{
    ImageImportStatus status = ImageImportStatus::Unreadable;
    ImageImport image;       // when imported
    qint64 neededBytes = 0;  // when too large: what the decode would need

    bool imported() const { return status == ImageImportStatus::Imported; }
};

// The image's top-left 72 x pictureHeight pixels as picture bits (1008 for
// 14 rows, 2016 for 28). Only that corner is decoded where the format
// allows; nothing when the file cannot be decoded or is too large.
std::optional<QString> convertImage(const QString &path, int pictureHeight);

// Measures the height from the header and converts at the height class it
// falls in. Safe to run off the UI thread; `cancel` stops it between rows.
ImageImportResult importImageFile(const QString &path, const CancelFlag *cancel = nullptr);

// The top-left corner an import reads, as decoded: before the black/white
// rule, transparent pixels transparent.
struct ImageCorner
{
    QImage image; // at most 72 x rows
    int rows = 0; // 14 or 28, by the image's height
    QSize imageSize;
};

// The corner importImageFile turns into bits, with the same refusals.
ImageImportStatus readImageCorner(const QString &path, ImageCorner &corner, const CancelFlag *cancel = nullptr);

// The same, with every refusal as nothing.
std::optional<ImageImport> importImage(const QString &path);

} // namespace pelmora
