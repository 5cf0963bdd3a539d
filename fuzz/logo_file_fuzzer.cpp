// NOL and NGG files: the reader takes any bytes to 1008 picture bits, and a
// picture written by the program's own NOL and NGG writers reads back as it was.

#include "fuzz_support.h"

#include "picture/logo_file.h"
#include "picture/logo_file_writer.h"
#include "picture/picture_buffer.h"

using namespace pelmora;

namespace {

bool isPictureBits(const QString &bits)
{
    for (const QChar c : bits) {
        if (c != u'0' && c != u'1')
            return false;
    }
    return true;
}

// A five- or six-digit operator code taken from the input.
QString operatorCodeFrom(const QByteArray &bytes)
{
    const int digits = bytes.size() % 2 == 0 ? 5 : 6;
    QString code;
    for (int i = 0; i < digits; ++i) {
        const int value = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : i;
        code += QChar(u'0' + value % 10);
    }
    return code;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString bits = pictureBitsFromLogoFile(bytes);
    FUZZ_CHECK(bits.size() == kSmallPictureBits);
    FUZZ_CHECK(isPictureBits(bits));
    // Only the first bytes of a file count.
    FUZZ_CHECK(pictureBitsFromLogoFile(bytes + QByteArray("1111")) == bits
               || bytes.size() < kLogoFileReadLimit);

    const std::optional<QByteArray> ngg = nggFileBytes(bits);
    FUZZ_CHECK(ngg.has_value());
    if (ngg)
        FUZZ_CHECK(pictureBitsFromLogoFile(*ngg) == bits);

    const std::optional<QByteArray> nol = nolFileBytes(bits, operatorCodeFrom(bytes));
    FUZZ_CHECK(nol.has_value());
    if (nol)
        FUZZ_CHECK(pictureBitsFromLogoFile(*nol) == bits);
    return 0;
}
