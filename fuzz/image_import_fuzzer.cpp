// Picture files as the Picture tab imports them (GIF, JPEG, BMP by content):
// whatever the decoders make of the bytes, an import is 72 x 14 or 72 x 28
// picture bits, and a file the import refuses has no height either.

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
    const std::optional<ImageImport> imported = importImage(path);
    if (!height) {
        FUZZ_CHECK(!imported);
        return 0;
    }
    FUZZ_CHECK(*height > 0);
    if (!imported)
        return 0; // a header that reads but pixels that do not
    FUZZ_CHECK(imported->height == pictureHeightClass(*height));
    FUZZ_CHECK(imported->height == kSmallPictureHeight || imported->height == kLargePictureHeight);
    FUZZ_CHECK(imported->bits.size() == qsizetype(kPictureWidth) * imported->height);
    for (const QChar c : imported->bits)
        FUZZ_CHECK(c == u'0' || c == u'1');
    return 0;
}
