// Picture files as the Picture tab imports them (GIF, JPEG, BMP by content):
// whatever the decoders make of the bytes, an import is 72 x 14 or 72 x 28
// picture bits, and a refusal for size names a size past the limit.

#include "fuzz_support.h"

#include "picture/image_import.h"
#include "picture/picture_buffer.h"

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureApplication();
    // No suffix: the content alone chooses the decoder.
    const QString path = fuzz::writeScratchFile(QStringLiteral("picture"), fuzz::bytesOf(data, size));

    const std::optional<int> height = readImageHeight(path);
    const ImageImportResult result = importImageFile(path);
    if (result.status == ImageImportStatus::TooLarge)
        FUZZ_CHECK(result.neededBytes > kImageAllocationLimitBytes);
    FUZZ_CHECK(result.status != ImageImportStatus::Cancelled);
    if (!result.imported())
        return 0;

    FUZZ_CHECK(height.has_value());
    if (height) {
        FUZZ_CHECK(*height > 0);
        FUZZ_CHECK(result.image.height == pictureHeightClass(*height));
    }
    FUZZ_CHECK(result.image.height == kSmallPictureHeight || result.image.height == kLargePictureHeight);
    FUZZ_CHECK(result.image.bits.size() == qsizetype(kPictureWidth) * result.image.height);
    for (const QChar c : result.image.bits)
        FUZZ_CHECK(c == u'0' || c == u'1');
    return 0;
}
