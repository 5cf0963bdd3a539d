// The GIF, BMP and JPEG header readers and the corner readers behind the
// picture import, and the BMP reader behind thumbnails, on any bytes: a
// corner is as large as the header says, and its pixels are the ones Qt's
// own reader gives for that corner.

#include "fuzz_support.h"

#include "picture/bmp_reader.h"
#include "picture/gif_reader.h"
#include "picture/image_import.h"
#include "picture/jpeg_header.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>

using namespace pelmora;

namespace {

// Qt's decode of the whole file, cut to the corner the picture needs.
QImage qtCorner(const QByteArray &bytes, const char *format, QSize corner)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    const QImage whole = reader.read();
    if (whole.isNull())
        return {};
    return whole.convertToFormat(QImage::Format_ARGB32).copy(QRect(QPoint(0, 0), corner));
}

void checkCorner(const std::optional<QImage> &corner, QSize expected, const QByteArray &bytes, const char *format)
{
    if (!corner)
        return;
    FUZZ_CHECK(corner->size() == expected);
    const QImage qt = qtCorner(bytes, format, expected);
    if (!qt.isNull())
        FUZZ_CHECK(corner->convertToFormat(QImage::Format_ARGB32) == qt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureApplication();
    if (QImageReader::allocationLimit() != kImageAllocationLimitMb)
        QImageReader::setAllocationLimit(kImageAllocationLimitMb);

    const QByteArray bytes = fuzz::bytesOf(data, size);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A scan limit somewhere in the file, as a quick look at it uses.
    const qint64 scanLimit = size > 0 ? qint64(data[0]) * 4 : 0;

    GifHeader gif;
    if (readGifHeader(buffer, gif) == HeaderStatus::Read) {
        FUZZ_CHECK(!gif.size.isEmpty());
        GifHeader limited;
        const HeaderStatus status = readGifHeader(buffer, limited, scanLimit);
        FUZZ_CHECK(status != HeaderStatus::Invalid);
        if (status == HeaderStatus::Read)
            FUZZ_CHECK(limited.size == gif.size && limited.frame == gif.frame && limited.dataOffset == gif.dataOffset);
        const int rows = pictureHeightClass(gif.size.height());
        FUZZ_CHECK(gif.rowsToDecode(rows) >= 0);
        checkCorner(readGifCorner(buffer, gif, rows), cornerSize(gif.size, rows), bytes, "gif");
    }

    buffer.seek(0);
    if (const std::optional<BmpHeader> bmp = readBmpHeader(buffer)) {
        FUZZ_CHECK(bmp->width >= 1 && bmp->height >= 1);
        const int rows = pictureHeightClass(int(std::min<qint64>(bmp->height, kLargePictureHeight + 1)));
        const QSize corner(int(std::min<qint64>(bmp->width, kPictureWidth)), int(std::min<qint64>(bmp->height, rows)));
        checkCorner(readBmpCorner(buffer, *bmp, rows), corner, bytes, "bmp");
        // The sampled reader of thumbnails: at the image's own size it reads
        // every pixel, as Qt does; smaller, it gives the size asked for.
        if (bmp->width <= 256 && bmp->height <= 256) {
            const QSize whole(int(bmp->width), int(bmp->height));
            checkCorner(readBmpSampled(buffer, *bmp, whole), whole, bytes, "bmp");
            const QSize half((whole.width() + 1) / 2, (whole.height() + 1) / 2);
            if (const std::optional<QImage> sampled = readBmpSampled(buffer, *bmp, half))
                FUZZ_CHECK(sampled->size() == half);
        }
    }

    JpegFrame frame;
    if (readJpegFrame(buffer, frame) == HeaderStatus::Read) {
        FUZZ_CHECK(!frame.size.isEmpty());
        FUZZ_CHECK(frame.wholeImageBytes >= 0);
        JpegFrame limited;
        const HeaderStatus status = readJpegFrame(buffer, limited, scanLimit);
        FUZZ_CHECK(status != HeaderStatus::Invalid);
        if (status == HeaderStatus::Read)
            FUZZ_CHECK(limited.size == frame.size && limited.progressive == frame.progressive);
        const int scans = countJpegScans(buffer, kMaxJpegScans);
        FUZZ_CHECK(scans >= 0 && scans <= kMaxJpegScans + 1);
    }
    return 0;
}
