#include "base/text_decoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace pelmora::codec {

namespace {

// 0x80..0x9F differ from Latin-1; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr std::uint64_t kHighBits = 0x8080808080808080U;

// Eight ASCII bytes, as read from memory into word, to eight code units.
void writeAsciiWord(std::uint64_t word, char16_t *out)
{
    if constexpr (std::endian::native == std::endian::little) {
        // Each half's four bytes spread to the low bytes of four 16-bit lanes.
        const auto widen = [](std::uint64_t half) {
            half = (half | (half << 16)) & 0x0000FFFF0000FFFFU;
            return (half | (half << 8)) & 0x00FF00FF00FF00FFU;
        };
        const std::array<std::uint64_t, 2> units = {widen(word & 0xFFFFFFFFU), widen(word >> 32)};
        std::memcpy(out, units.data(), sizeof units);
    } else {
        std::array<unsigned char, 8> bytes{};
        std::memcpy(bytes.data(), &word, sizeof word);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out[i] = bytes[i];
    }
}

// Decodes well-formed UTF-8 (Unicode 15, table 3-7) into out, which has room
// for bytes.size() code units: no sequence gives more code units than bytes.
// One leading byte-order mark is skipped. Returns the number of code units,
// or nothing at the first ill-formed or unfinished sequence.
std::optional<std::size_t> decodeUtf8(std::string_view bytes, char16_t *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const end = in + bytes.size();
    if (bytes.size() >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF)
        in += 3;
    char16_t *const first = out;
    while (in != end) {
        // Files are mostly ASCII: eight bytes at a time while they are.
        while (end - in >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, in, sizeof word);
            if ((word & kHighBits) != 0)
                break;
            writeAsciiWord(word, out);
            in += 8;
            out += 8;
        }
        if (in == end)
            break;
        const unsigned char lead = *in;
        if (lead < 0x80) {
            *out++ = lead;
            ++in;
            continue;
        }
        // The second byte's range excludes overlong forms (after 0xE0, 0xF0),
        // surrogates (after 0xED) and code points past U+10FFFF (after 0xF4).
        std::ptrdiff_t length = 0;
        char32_t code = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0FU;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07U;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return std::nullopt; // a continuation byte, or a lead no sequence has
        }
        if (end - in < length || in[1] < low || in[1] > high)
            return std::nullopt;
        code = (code << 6) | (in[1] & 0x3FU);
        for (std::ptrdiff_t i = 2; i < length; ++i) {
            if ((in[i] & 0xC0U) != 0x80U)
                return std::nullopt;
            code = (code << 6) | (in[i] & 0x3FU);
        }
        in += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800U + (code >> 10));
            *out++ = static_cast<char16_t>(0xDC00U + (code & 0x3FFU));
        } else {
            *out++ = static_cast<char16_t>(code);
        }
    }
    return static_cast<std::size_t>(out - first);
}

void writeWindows1252(std::string_view bytes, char16_t *out)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = windows1252Char(static_cast<unsigned char>(bytes[i]));
}

} // namespace

char16_t windows1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80U] != 0)
        return kHighControls[byte - 0x80U];
    return byte;
}

unsigned char windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c)
            return static_cast<unsigned char>(0x80U + i);
    }
    return '?';
}

std::u16string fromWindows1252(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    writeWindows1252(bytes, text.data());
    return text;
}

std::u16string decodeTextFile(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    text.resize(decodeTextFile(bytes, text.data()));
    return text;
}

std::size_t decodeTextFile(std::string_view bytes, char16_t *out)
{
    if (const std::optional<std::size_t> length = decodeUtf8(bytes, out))
        return *length;
    writeWindows1252(bytes, out);
    return bytes.size();
}

} // namespace pelmora::codec
