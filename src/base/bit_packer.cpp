/*
 * Packs fields most significant bit first into a growing string of octets. appendBits joins the
 * unfinished octet with the new bits, writes out each complete octet and keeps the rest
 * right-aligned in m_pending. The other appenders go through it, or copy octets straight when on a
 * boundary. octets() and hex() read the result without changing it, filling a partial last octet
 * with zeros.
 */
#include "base/bit_packer.h"

#include <cassert>

namespace pelmora {

namespace {

constexpr std::uint64_t lowBitsMask(int width)
{
    // Width 32 shifts a 64-bit one, so it cannot overflow; width 0 gives mask 0 and takes no bits
    // of value.
    return (std::uint64_t{1} << width) - 1;
}

} // namespace

void BitPacker::appendBits(std::int64_t value, int width)
{
    assert(width >= 0 && width <= 32);
    // At most 7 pending and 32 new bits: they fit one 64-bit word.
    std::uint64_t bits = (std::uint64_t{m_pending} << width) | (static_cast<std::uint64_t>(value) & lowBitsMask(width));
    int bitsLeft = m_pendingBits + width;
    // Example: 3 pending bits plus width 8 make 11 bits; one octet is taken from bits 10 to 3, and
    // 3 bits stay pending.
    while (bitsLeft >= kBitsPerOctet) {
        bitsLeft -= kBitsPerOctet;
        m_octets.push_back(static_cast<char>((bits >> bitsLeft) & 0xFF));
    }
    bits &= lowBitsMask(bitsLeft);
    m_pending = static_cast<std::uint32_t>(bits);
    m_pendingBits = bitsLeft;
}

void BitPacker::appendOctets(std::string_view octets)
{
    // On a boundary the octets are copied whole; otherwise each one is shifted in through
    // appendBits.
    if (m_pendingBits == 0) {
        m_octets.append(octets);
        return;
    }
    for (const char octet : octets)
        appendOctet(static_cast<std::uint8_t>(octet));
}

void BitPacker::padToOctet()
{
    if (m_pendingBits != 0)
        appendBits(0, kBitsPerOctet - m_pendingBits);
}

std::string BitPacker::octets() const
{
    if (m_pendingBits == 0)
        return m_octets;
    std::string octets = m_octets;
    // Left-aligns the pending bits in the last octet: 3 pending bits 101 become 10100000.
    octets.push_back(static_cast<char>(m_pending << (kBitsPerOctet - m_pendingBits)));
    return octets;
}

std::string BitPacker::hex() const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::string bytes = octets();
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto octet = static_cast<unsigned char>(byte);
        text.push_back(kDigits[octet >> 4]);
        text.push_back(kDigits[octet & 0x0F]);
    }
    return text;
}

} // namespace pelmora
