#include "picture/picture_adjust_source.h"

#include "picture/bmp_reader.h"
#include "picture/image_import.h"
#include "picture/picture_exchange.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace pelmora {

namespace {

// What a whole decode by Qt's readers allocates: 32 bits a pixel, 64 for
// 16-bit samples. Saturated far below what overflows the arithmetic.
qint64 wholeDecodeBytes(QSize size, int bytesPerPixel)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 cap = std::numeric_limits<qint64>::max() / 16;
    return pixels > cap / bytesPerPixel ? cap : pixels * bytesPerPixel;
}

// Scaled with premultiplied alpha, so transparent pixels lend no colour;
// an opaque image is scaled as it is, without a whole copy first.
QImage scaledThumbnail(const QImage &image)
{
    const QSize size = thumbnailSize(image.size());
    if (size == image.size())
        return image.convertToFormat(QImage::Format_ARGB32);
    const QImage scalable = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        : image.format() == QImage::Format_RGB32   ? image
                                                   : image.convertToFormat(QImage::Format_RGB32);
    return scalable.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// libjpeg decodes at 1/1, 1/2, 1/4 or 1/8 of the size; Qt's reader picks
// the smallest scale that is still at least the size asked for. What that
// decode allocates, 32 bits a pixel.
qint64 scaledJpegDecodeBytes(QSize size, QSize asked)
{
    qint64 denominator = 1;
    while (denominator < 8 && size.width() / (denominator * 2) >= asked.width()
           && size.height() / (denominator * 2) >= asked.height())
        denominator *= 2;
    const qint64 width = (size.width() + denominator - 1) / denominator;
    const qint64 height = (size.height() + denominator - 1) / denominator;
    return width * height * 4;
}

AdjustSourceReading tooLarge(qint64 needed)
{
    AdjustSourceReading reading;
    reading.status = AdjustSourceStatus::TooLarge;
    reading.neededBytes = needed;
    return reading;
}

AdjustSourceReading cancelledOrUnreadable(const CancelFlag *cancel)
{
    AdjustSourceReading reading;
    reading.status = isCancelled(cancel) ? AdjustSourceStatus::Cancelled : AdjustSourceStatus::Unreadable;
    return reading;
}

// A decode of the whole image by Qt's reader, refused past the limit.
AdjustSourceReading readWhole(const QString &path, const char *format, QSize size, int bytesPerPixel,
                              const CancelFlag *cancel, AdjustSourceReading reading)
{
    const qint64 needed = wholeDecodeBytes(size, bytesPerPixel);
    if (needed > kThumbnailDecodeLimitBytes)
        return tooLarge(needed);
    if (isCancelled(cancel))
        return cancelledOrUnreadable(cancel);
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull() || isCancelled(cancel))
        return cancelledOrUnreadable(cancel);
    reading.source.thumbnail = scaledThumbnail(image);
    if (reading.source.corner.isNull()) {
        // A PNG's corner comes from the same decode, as its import takes it.
        reading.source.naturalRows = pictureHeightClass(image.height());
        reading.source.corner = image.copy(QRect(QPoint(0, 0), cornerSize(image.size(), reading.source.naturalRows)))
                                    .convertToFormat(QImage::Format_ARGB32);
    }
    reading.status = AdjustSourceStatus::Read;
    return reading;
}

AdjustSourceReading readPng(const QString &path, const CancelFlag *cancel)
{
    // PNG (ISO/IEC 15948), 5.2: the signature.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.peek(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return {};
    file.close();
    QImageReader header(path, "png");
    const QSize size = header.size();
    if (!header.canRead() || size.isEmpty())
        return {};
    const int bytesPerPixel = header.imageFormat() == QImage::Format_RGBA64 ? 8 : 4;
    return readWhole(path, "png", size, bytesPerPixel, cancel, {});
}

} // namespace

QSize thumbnailSize(QSize imageSize)
{
    if (imageSize.width() <= kThumbnailMaxSide && imageSize.height() <= kThumbnailMaxSide)
        return imageSize;
    return imageSize.scaled(kThumbnailMaxSide, kThumbnailMaxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

AdjustSourceReading readAdjustSource(const QString &path, const CancelFlag *cancel)
{
    const std::optional<ImageProbe> probe = probeImage(path);
    if (!probe)
        return readPng(path, cancel);

    AdjustSourceReading reading;
    ImageCorner corner;
    switch (readImageCorner(path, corner, cancel)) {
    case ImageImportStatus::Imported:
        break;
    case ImageImportStatus::TooLarge:
        return tooLarge(probe->wholeDecodeBytes);
    case ImageImportStatus::Unreadable:
    case ImageImportStatus::Cancelled:
        return cancelledOrUnreadable(cancel);
    }
    reading.source.corner = corner.image.convertToFormat(QImage::Format_ARGB32);
    reading.source.naturalRows = corner.rows;

    const QSize size = probe->size;
    switch (probe->format) {
    case ImageFormat::Jpeg: {
        // A progressive file keeps the coefficients of the whole image.
        if (!probe->readsInPart && probe->wholeDecodeBytes > kThumbnailDecodeLimitBytes)
            return tooLarge(probe->wholeDecodeBytes);
        // libjpeg decodes at 1/2, 1/4 or 1/8 of the size when asked for a
        // smaller image, so a large photo never lies in memory whole.
        const QSize asked = thumbnailSize(size);
        if (const qint64 needed = scaledJpegDecodeBytes(size, asked); needed > kThumbnailDecodeLimitBytes)
            return tooLarge(needed);
        QImageReader reader(path, "jpeg");
        reader.setAutoTransform(false);
        reader.setScaledSize(asked);
        const QImage image = reader.read();
        if (image.isNull() || isCancelled(cancel))
            return cancelledOrUnreadable(cancel);
        reading.source.thumbnail = scaledThumbnail(image);
        reading.status = AdjustSourceStatus::Read;
        return reading;
    }
    case ImageFormat::Bmp: {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            if (const std::optional<BmpHeader> bmp = readBmpHeader(file); bmp && bmp->readsInPart()) {
                const std::optional<QImage> image = readBmpSampled(file, *bmp, thumbnailSize(size), cancel);
                if (!image)
                    return cancelledOrUnreadable(cancel);
                reading.source.thumbnail = *image;
                reading.status = AdjustSourceStatus::Read;
                return reading;
            }
        }
        return readWhole(path, "bmp", size, 4, cancel, reading);
    }
    case ImageFormat::Gif:
        return readWhole(path, "gif", size, 4, cancel, reading);
    }
    return reading;
}

bool adjustsFromImageFile(const QString &path)
{
    return pictureFileTypeOf(path) == PictureFileType::Image
        || tradedPictureTypeOf(path) == TradedPictureType::Png;
}

QString adjustSourceTooLargeText(qint64 neededBytes)
{
    const qint64 mebibyte = 1024 * 1024;
    return QStringLiteral("This picture is too large to be scaled: decoding it whole would need %1 MB of memory, "
                          "more than the %2 MB scaling may take. Use the top-left corner, or save it as a "
                          "baseline JPEG or an uncompressed BMP.")
        .arg((neededBytes + mebibyte - 1) / mebibyte)
        .arg(kThumbnailDecodeLimitMb);
}

} // namespace pelmora
