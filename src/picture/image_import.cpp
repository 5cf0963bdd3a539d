/*
 * Turns a GIF, JPEG or BMP file into picture bits, decoding only the image's top-left corner where
 * the format allows. Every entry point opens the file, sniffs the format from its first bytes, and
 * has probeFile fill an OpenedImage from that format's header reader. The probe's size picks the
 * corner's row count, and readCornerOf hands the same open file and headers to the format's corner
 * reader. convertOpened refuses a whole-image decode above the allocation limit before reading any
 * pixel, then applies the black/white rule over a white background. isSlowImageImport runs the
 * same probe with a scan limit, so it reads only the start of the file.
 */
#include "picture/image_import.h"

#include "picture/bmp_reader.h"
#include "picture/gif_reader.h"
#include "picture/jpeg_header.h"
#include "picture/picture_buffer.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace pelmora {

namespace {

// Below this many pixels (or bytes of a run-length stream) an import takes
// a few milliseconds at most, whatever the format.
constexpr qint64 kQuickWork = qint64(1) << 20;
// How far into a file a quick look reads for the image's header.
constexpr qint64 kQuickLookLimit = qint64(4) << 20;

// One opened file's headers: probe names the format found, and probeFile fills only the matching
// one of bmp, gif or jpeg.
struct OpenedImage
{
    ImageProbe probe;
    BmpHeader bmp;
    GifHeader gif;
    JpegFrame jpeg;
};

// The format by the file's first bytes, as Qt's readers recognise them.
std::optional<ImageFormat> formatOf(QIODevice &file)
{
    // peek leaves the position at the start, so each header reader still sees the whole file; a
    // file shorter than six bytes can still match on its first two.
    char magic[6] = {};
    const qint64 got = file.peek(magic, sizeof magic);
    if (got == 6 && (std::equal(magic, magic + 6, "GIF87a") || std::equal(magic, magic + 6, "GIF89a")))
        return ImageFormat::Gif;
    if (got >= 2 && uchar(magic[0]) == 0xFF && uchar(magic[1]) == 0xD8)
        return ImageFormat::Jpeg;
    if (got >= 2 && magic[0] == 'B' && magic[1] == 'M')
        return ImageFormat::Bmp;
    return std::nullopt;
}

int cornerRowsFor(QSize size)
{
    return pictureHeightClass(size.height());
}

// Returns Read only after probe.size, readsInPart and work are set, and passes a header reader's
// FarIntoFile or Invalid through unchanged; the GIF and JPEG readers get scanLimit, while the BMP
// reader takes none.
HeaderStatus probeFile(QFile &file, qint64 scanLimit, OpenedImage &opened)
{
    const std::optional<ImageFormat> format = formatOf(file);
    if (!format)
        return HeaderStatus::Invalid;
    ImageProbe &probe = opened.probe;
    probe.format = *format;
    switch (*format) {
    case ImageFormat::Gif: {
        const HeaderStatus status = readGifHeader(file, opened.gif, scanLimit);
        if (status != HeaderStatus::Read)
            return status;
        probe.size = opened.gif.size;
        probe.readsInPart = opened.gif.readsInPart();
        // GIF work is the image's width times the stored rows needed before the corner is
        // complete; interlacing makes that row count larger than the corner's height.
        probe.work = qint64(opened.gif.frame.width()) * opened.gif.rowsToDecode(cornerRowsFor(probe.size));
        return HeaderStatus::Read;
    }
    case ImageFormat::Jpeg: {
        const HeaderStatus status = readJpegFrame(file, opened.jpeg, scanLimit);
        if (status != HeaderStatus::Read)
            return status;
        probe.size = opened.jpeg.size;
        probe.readsInPart = opened.jpeg.readsInPart();
        if (probe.readsInPart) {
            // Whole rows of 8 x 8 blocks (16 with subsampling) down to the corner's last row.
            probe.work = qint64(probe.size.width()) * (cornerRowsFor(probe.size) + 16);
        } else {
            probe.wholeDecodeBytes = opened.jpeg.wholeImageBytes;
            // A JPEG decoded whole costs at least its pixel count, and reading it costs its
            // length, so the larger stands for the work: 4000 x 3000 pixels in a 5 MB file gives
            // 12,000,000.
            probe.work = std::max(qint64(probe.size.width()) * probe.size.height(), file.size());
        }
        return HeaderStatus::Read;
    }
    case ImageFormat::Bmp: {
        const std::optional<BmpHeader> header = readBmpHeader(file);
        // A height past what a QSize holds is no picture anyone can have drawn.
        if (!header || header->height > std::numeric_limits<int>::max())
            return HeaderStatus::Invalid;
        opened.bmp = *header;
        probe.size = QSize(int(header->width), int(header->height));
        probe.readsInPart = header->readsInPart();
        const QSize corner = cornerSize(probe.size, cornerRowsFor(probe.size));
        // A BMP read in part costs the corner's pixels; otherwise it costs the bytes after
        // dataOffset, clamped to zero when that offset lies past the file's end.
        probe.work = probe.readsInPart ? qint64(corner.width()) * corner.height()
                                       : std::max<qint64>(0, file.size() - header->dataOffset);
        return HeaderStatus::Read;
    }
    }
    return HeaderStatus::Invalid;
}

std::optional<OpenedImage> openImage(QFile &file)
{
    // The file stays open after this, because the corner readers later read from the same QFile.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    OpenedImage opened;
    // -1 means no scan limit, so a header far into the file is still found.
    if (probeFile(file, -1, opened) != HeaderStatus::Read)
        return std::nullopt;
    return opened;
}

// Qt's JPEG reader decodes only the rows down to the clip rectangle's last
// one; a progressive file is decoded whole first, within the limit checked
// before.
std::optional<QImage> readJpegCorner(QFile &file, const OpenedImage &opened, int rows)
{
    // A progressive file with more than kMaxJpegScans scans would make the whole-image decode pass
    // over the image that many times; countJpegScans stops at limit + 1, so this check reads at
    // most one scan past the limit.
    if (!opened.probe.readsInPart && countJpegScans(file, kMaxJpegScans) > kMaxJpegScans)
        return std::nullopt;
    // readJpegFrame and countJpegScans leave the position past the headers, and Qt's reader needs
    // the file from its start.
    if (!file.seek(0))
        return std::nullopt;
    QImageReader reader(&file, "jpeg");
    // The stored orientation, not a rotated one: pixels come as they are drawn.
    reader.setAutoTransform(false);
    reader.setClipRect(QRect(QPoint(0, 0), cornerSize(opened.probe.size, rows)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The format probeFile found picks the reader, and that reader gets the header stored for the same
// format.
std::optional<QImage> readCornerOf(QFile &file, const OpenedImage &opened, int rows, const CancelFlag *cancel)
{
    switch (opened.probe.format) {
    case ImageFormat::Gif:
        return readGifCorner(file, opened.gif, rows, cancel);
    case ImageFormat::Jpeg:
        return readJpegCorner(file, opened, rows);
    case ImageFormat::Bmp:
        return readBmpCorner(file, opened.bmp, rows, cancel);
    }
    return std::nullopt;
}

// The status stays Unreadable when no corner comes back. The size check comes before any read, so
// a refused JPEG costs only its header.
ImageImportResult convertOpened(QFile &file, const OpenedImage &opened, int rows, const CancelFlag *cancel)
{
    ImageImportResult result;
    const ImageProbe &probe = opened.probe;
    if (!probe.readsInPart && probe.wholeDecodeBytes > kImageAllocationLimitBytes) {
        result.status = ImageImportStatus::TooLarge;
        result.neededBytes = probe.wholeDecodeBytes;
        return result;
    }
    const std::optional<QImage> corner = readCornerOf(file, opened, rows, cancel);
    // Cancellation is checked after the read, whatever it returned, so a reader stopped by the
    // flag reports Cancelled rather than Unreadable.
    if (isCancelled(cancel)) {
        result.status = ImageImportStatus::Cancelled;
        return result;
    }
    if (!corner)
        return result;
    result.status = ImageImportStatus::Imported;
    // The bits cover the full rows height even when the corner is shorter or narrower; pixels it
    // lacks stay white.
    result.image.bits = pictureBitsFromImage(*corner, rows);
    result.image.height = rows;
    return result;
}

// Qt's own bound on the images its readers allocate; ours lie far below it.
// Written only when it differs, so imports on other threads only read it.
void boundQtImageAllocation()
{
    if (QImageReader::allocationLimit() != kImageAllocationLimitMb)
        QImageReader::setAllocationLimit(kImageAllocationLimitMb);
}

} // namespace

qint32 packedColour(QRgb rgb)
{
    // Blue nearly decides alone: with blue at most 17 every colour is black (255 + 65280 + 1114112
    // = 1179647), while pure blue (0,0,255) packs to 16711680, far above the threshold.
    return qRed(rgb) + 256 * qGreen(rgb) + 65536 * qBlue(rgb);
}

bool isBlackPixel(QRgb rgb)
{
    return packedColour(rgb) <= kBlackThreshold;
}

QString pictureBitsFromImage(const QImage &image, int pictureHeight)
{
    // Converting to ARGB32 lets each scan line be read as QRgb values, whatever the source format.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = std::min(argb.width(), kPictureWidth);
    const int height = std::min(argb.height(), pictureHeight);
    // Starts all white ('0') at the full 72 x pictureHeight size, so positions outside the image
    // stay white.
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

std::optional<ImageProbe> probeImage(const QString &path)
{
    QFile file(path);
    const std::optional<OpenedImage> opened = openImage(file);
    if (!opened)
        return std::nullopt;
    return opened->probe;
}

bool isSlowImageImport(const QString &path)
{
    QFile file(path);
    // A file that does not open counts as quick, because the import itself fails at once.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    OpenedImage opened;
    // kQuickLookLimit keeps this to the first 4 MB, and a header found only past it counts as
    // slow.
    switch (probeFile(file, kQuickLookLimit, opened)) {
    case HeaderStatus::Invalid:
        return false;
    case HeaderStatus::FarIntoFile:
        return true;
    case HeaderStatus::Read:
        break;
    }
    const ImageProbe &probe = opened.probe;
    // A file refused for its size is refused at once.
    if (probe.readsInPart || probe.wholeDecodeBytes > kImageAllocationLimitBytes)
        return false;
    // Only whole-image decodes reach here, compared by their work against kQuickWork (1,048,576).
    return probe.work > kQuickWork;
}

std::optional<int> readImageHeight(const QString &path)
{
    // Only the header is read; no pixel is decoded.
    const std::optional<ImageProbe> probe = probeImage(path);
    if (!probe)
        return std::nullopt;
    return probe->size.height();
}

std::optional<QString> convertImage(const QString &path, int pictureHeight)
{
    boundQtImageAllocation();
    QFile file(path);
    const std::optional<OpenedImage> opened = openImage(file);
    if (!opened)
        return std::nullopt;
    // No cancel flag, so the conversion runs to its end.
    const ImageImportResult result = convertOpened(file, *opened, pictureHeight, nullptr);
    if (!result.imported())
        return std::nullopt;
    return result.image.bits;
}

ImageImportResult importImageFile(const QString &path, const CancelFlag *cancel)
{
    boundQtImageAllocation();
    QFile file(path);
    const std::optional<OpenedImage> opened = openImage(file);
    if (!opened)
        return {};
    // The row count comes from the image's own height class.
    return convertOpened(file, *opened, cornerRowsFor(opened->probe.size), cancel);
}

ImageImportStatus readImageCorner(const QString &path, ImageCorner &corner, const CancelFlag *cancel)
{
    boundQtImageAllocation();
    QFile file(path);
    const std::optional<OpenedImage> opened = openImage(file);
    if (!opened)
        return ImageImportStatus::Unreadable;
    // The same refusal convertOpened makes, checked before the corner is read.
    if (!opened->probe.readsInPart && opened->probe.wholeDecodeBytes > kImageAllocationLimitBytes)
        return ImageImportStatus::TooLarge;
    const int rows = cornerRowsFor(opened->probe.size);
    const std::optional<QImage> image = readCornerOf(file, *opened, rows, cancel);
    if (isCancelled(cancel))
        return ImageImportStatus::Cancelled;
    if (!image)
        return ImageImportStatus::Unreadable;
    // rows is the class height; the image itself may be smaller than 72 x rows.
    corner.image = *image;
    corner.rows = rows;
    corner.imageSize = opened->probe.size;
    return ImageImportStatus::Imported;
}

std::optional<ImageImport> importImage(const QString &path)
{
    ImageImportResult result = importImageFile(path);
    if (!result.imported())
        return std::nullopt;
    return result.image;
}

} // namespace pelmora
