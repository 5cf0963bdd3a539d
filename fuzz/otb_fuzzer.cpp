// OTB files: the program's reader against the gateway's OTA bitmap decoder
// on the same octets, and a picture the reader accepts writes back to a file
// that reads as the same picture.

#include "fuzz_support.h"

#include "picture/otb_file.h"
#include "picture/picture_buffer.h"
#include "smart_messaging.h"

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const OtbReading reading = readOtb(bytes);
    FUZZ_CHECK(reading.ok() == reading.error.isEmpty());

    const gateway::Decoded<gateway::Bitmap> theirs = gateway::decodeOtaBitmap(data, size);
    const bool fitsPicture = theirs.value && theirs.value->width <= kPictureWidth
        && theirs.value->height <= kLargePictureHeight;
    // The same format read twice: a bitmap of picture size is read by both or by neither.
    FUZZ_CHECK(reading.ok() == fitsPicture);
    if (!reading.ok())
        return 0;

    const QString &bits = *reading.bits;
    FUZZ_CHECK(reading.width >= 1 && reading.width <= kPictureWidth);
    FUZZ_CHECK(reading.height >= 1 && reading.height <= kLargePictureHeight);
    const int rows = reading.height <= kSmallPictureHeight ? kSmallPictureHeight : kLargePictureHeight;
    FUZZ_CHECK(bits.size() == qsizetype(kPictureWidth) * rows);
    if (theirs.value) {
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                const bool inside = x < theirs.value->width && y < theirs.value->height;
                const bool black = inside && theirs.value->at(x, y);
                FUZZ_CHECK(bits[qsizetype(y) * kPictureWidth + x] == (black ? u'1' : u'0'));
            }
        }
    }

    const QByteArray written = writeOtb(bits);
    FUZZ_CHECK(!written.isEmpty());
    const OtbReading again = readOtb(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.width == kPictureWidth && again.height == rows);
    FUZZ_CHECK(again.bits == reading.bits);
    if (reading.width == kPictureWidth && reading.height == rows)
        FUZZ_CHECK(written == bytes);
    return 0;
}
