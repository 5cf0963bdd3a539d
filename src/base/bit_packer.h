#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {

inline constexpr int kBitsPerOctet = 8;

// Packs fields of any width into octets, most significant bit first: the way
// Smart Messaging payloads and user data headers are laid out. Standard C++
// alone, so the command line's ringtone encoding loads no Qt.
class BitPacker
{
public:
    // The low width bits (0 to 32) of value, its most significant first; a
    // negative value gives its two's-complement bits.
    void appendBits(std::int64_t value, int width);
    void appendOctet(std::int64_t value) { appendBits(value, kBitsPerOctet); }
    // Big-endian, as every 16-bit field of these layouts.
    void appendWord(std::int64_t value) { appendBits(value, 2 * kBitsPerOctet); }
    void appendOctets(std::string_view octets);
    // Zero bits up to the next octet boundary; nothing when already on one.
    void padToOctet();

    std::ptrdiff_t bitCount() const
    {
        return std::ptrdiff_t(m_octets.size()) * kBitsPerOctet + m_pendingBits;
    }
    // The octets written; an unfinished last octet is filled with zero bits.
    std::string octets() const;
    // octets() as upper-case hex, two digits an octet.
    std::string hex() const;

private:
    std::string m_octets;
    std::uint32_t m_pending = 0; // the bits of the unfinished octet, right-aligned
    int m_pendingBits = 0;       // 0 to 7
};

} // namespace pelmora
