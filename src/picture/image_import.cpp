#include "picture/image_import.h"

#include "picture/picture_buffer.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>

namespace pelmora {

namespace {

// Content decides the decoder, but only the three picture formats the tab
// offers are decoded; anything else in such a file is unreadable.
bool isAcceptedFormat(const QByteArray &format)
{
    return format == "gif" || format == "jpeg" || format == "jpg" || format == "bmp" || format == "dib";
}

void prepareReader(QImageReader &reader)
{
    // Static in Qt; set here so every decode is bounded whatever the default.
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
    reader.setDecideFormatFromContent(true);
    // The stored orientation, not a rotated one: pixels come as they are drawn.
    reader.setAutoTransform(false);
}

std::optional<QSize> naturalSize(QImageReader &reader)
{
    if (!isAcceptedFormat(reader.format()))
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

} // namespace

qint32 packedColour(QRgb rgb)
{
    return qRed(rgb) + 256 * qGreen(rgb) + 65536 * qBlue(rgb);
}

bool isBlackPixel(QRgb rgb)
{
    return packedColour(rgb) <= kBlackThreshold;
}

QString pictureBitsFromImage(const QImage &image, int pictureHeight)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = std::min(argb.width(), kPictureWidth);
    const int height = std::min(argb.height(), pictureHeight);
    QString bits(kPictureWidth * pictureHeight, u'0');
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            // Laid over the white background.
            const auto over = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
            const QRgb seen = qRgb(over(qRed(pixel)), over(qGreen(pixel)), over(qBlue(pixel)));
            if (isBlackPixel(seen))
                bits[y * kPictureWidth + x] = u'1';
        }
    }
    return bits;
}

std::optional<int> readImageHeight(const QString &path)
{
    QImageReader reader(path);
    prepareReader(reader);
    const std::optional<QSize> size = naturalSize(reader);
    if (!size)
        return std::nullopt;
    return size->height();
}

std::optional<QString> convertImage(const QString &path, int pictureHeight)
{
    QImageReader reader(path);
    prepareReader(reader);
    const std::optional<QSize> size = naturalSize(reader);
    if (!size)
        return std::nullopt;
    const QRect needed(0, 0, std::min(size->width(), kPictureWidth), std::min(size->height(), pictureHeight));
    // JPEG decodes just the region; GIF and BMP decode whole and are cut after.
    const bool clips = reader.supportsOption(QImageIOHandler::ClipRect);
    if (clips)
        reader.setClipRect(needed);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (!clips)
        image = image.copy(needed);
    return pictureBitsFromImage(image, pictureHeight);
}

std::optional<ImageImport> importImage(const QString &path)
{
    const std::optional<int> imageHeight = readImageHeight(path);
    if (!imageHeight)
        return std::nullopt;
    const int height = pictureHeightClass(*imageHeight);
    std::optional<QString> bits = convertImage(path, height);
    if (!bits)
        return std::nullopt;
    return ImageImport{*bits, height};
}

} // namespace pelmora
