/*
 * Decodes form-encoded request bodies for the gateway and turns their octets into UTF-8 text.
 * parse splits on '&', cuts each pair at its first '=', and percent-decodes both halves into a
 * map, which value reads with an empty string for a missing key. textFromOctets keeps bytes that
 * are already valid UTF-8 and otherwise reads each byte as Windows-1252. appendUtf8 writes the
 * resulting code points.
 */
#include "form_fields.h"

#include <array>
#include <cstdint>

namespace pelmora::gateway {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any other character is not a hex digit, which percentDecode uses to leave a bad escape as it
    // is.
    return -1;
}

void appendUtf8(std::string &out, char32_t code)
{
    // Writes one to three bytes, which is enough here because windows1252ToUtf8 only passes code
    // points below U+10000. For example, 0xE9 gives 0xC3 0xA9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Windows-1252 0x80..0x9F; 0 marks the unassigned octets.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

FormFields FormFields::parse(std::string_view encoded)
{
    FormFields fields;
    std::size_t start = 0;
    // The `<=` lets an empty body or a trailing '&' produce one last empty pair, which is skipped;
    // start then passes the size and the loop ends.
    while (start <= encoded.size()) {
        std::size_t end = encoded.find('&', start);
        if (end == std::string_view::npos)
            end = encoded.size();
        const std::string_view pair = encoded.substr(start, end - start);
        if (!pair.empty()) {
            // A pair without '=' becomes a key with an empty value, since substr up to npos takes
            // the whole pair.
            const std::size_t eq = pair.find('=');
            const std::string key = percentDecode(pair.substr(0, eq));
            const std::string value = eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
            fields.m_values.emplace(key, value);
        }
        start = end + 1;
    }
    return fields;
}

std::string FormFields::value(const std::string &key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

std::string percentDecode(std::string_view encoded, bool plusIsBlank)
{
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        // An escape needs two hex digits after the '%'. "%41" becomes "A", while "%zz" or a '%'
        // too close to the end is copied unchanged.
        if (c == '%' && i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 && hexValue(encoded[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        int follow = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Every continuation byte must exist; a sequence cut off by the end of the input fails.
        if (i + static_cast<std::size_t>(follow) >= bytes.size())
            return false;
        for (int k = 1; k <= follow; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds 6 bits to the code point.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((follow == 2 && code < 0x800) || (follow == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto octet = static_cast<std::uint8_t>(c);
        char32_t code = octet;
        // Only 0x80 to 0x9F go through the table; its unassigned entries, like all other octets,
        // keep the octet's own value as the code point.
        if (octet >= 0x80 && octet <= 0x9F && kWindows1252High[octet - 0x80] != 0)
            code = kWindows1252High[octet - 0x80];
        appendUtf8(out, code);
    }
    return out;
}

std::string textFromOctets(std::string_view bytes)
{
    // Valid UTF-8 is returned unchanged; any invalid sequence causes the whole input to be read as
    // Windows-1252, never a mix of the two.
    return isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
}

} // namespace pelmora::gateway
