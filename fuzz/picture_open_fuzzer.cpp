// Choose Picture's reading of a file of any kind it opens (GIF, JPEG, BMP,
// NOL, NGG by name; OTB and PNG too), and the Adjust picture panel's reading
// of an image file (its corner and a bounded thumbnail of the whole image).
// The first byte picks the file's extension; the rest is the file. Whatever
// the bytes, a loaded picture is 72 columns of 14 or 28 rows of bits, a
// refusal for size names a size past its limit, and a thumbnail is never
// larger than its bound.

#include "fuzz_support.h"

#include "picture/image_import.h"
#include "picture/picture_adjust_source.h"
#include "picture/picture_buffer.h"
#include "picture/picture_exchange.h"

#include <array>

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::ensureApplication();
    static const std::array<const char *, 8> kSuffixes = {"png", "otb", "gif", "jpg", "bmp", "nol", "ngg", "PNG"};
    const QString name = QStringLiteral("picture.") + QString::fromLatin1(kSuffixes[data[0] % kSuffixes.size()]);
    const QString path = fuzz::writeScratchFile(name, fuzz::bytesOf(data + 1, size - 1));

    const PictureOpening opening = loadAnyPictureFile(path);
    const PictureLoad &load = opening.load;
    FUZZ_CHECK(load.status != PictureLoadStatus::Cancelled);
    if (load.status == PictureLoadStatus::TooLarge)
        FUZZ_CHECK(load.neededBytes > kImageAllocationLimitBytes);
    if (load.loaded()) {
        FUZZ_CHECK(load.height == kSmallPictureHeight || load.height == kLargePictureHeight);
        FUZZ_CHECK(load.bits.size() == qsizetype(kPictureWidth) * load.height);
        for (const QChar c : load.bits)
            FUZZ_CHECK(c == u'0' || c == u'1');
    }

    if (!adjustsFromImageFile(path))
        return 0;
    const AdjustSourceReading reading = readAdjustSource(path);
    FUZZ_CHECK(reading.status != AdjustSourceStatus::Cancelled);
    if (reading.status == AdjustSourceStatus::TooLarge)
        FUZZ_CHECK(reading.neededBytes > kThumbnailDecodeLimitBytes);
    if (reading.read()) {
        const AdjustSource &source = reading.source;
        FUZZ_CHECK(!source.isNull());
        FUZZ_CHECK(source.thumbnail.width() <= kThumbnailMaxSide && source.thumbnail.height() <= kThumbnailMaxSide);
        FUZZ_CHECK(source.corner.width() <= kPictureWidth && source.corner.height() <= kLargePictureHeight);
        FUZZ_CHECK(source.naturalRows == kSmallPictureHeight || source.naturalRows == kLargePictureHeight);
    }
    return 0;
}
