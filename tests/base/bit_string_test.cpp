/*
 * Checks the helpers for bit text: toBitString gives a 32-character two's-complement form of an
 * int or a numeric string, bitField keeps a value's low bits at a given width, padToOctet fills
 * with zeros to a multiple of eight, and bitsToHex turns whole octets into upper-case hex.
 */
#include "base/bit_string.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(BitStringTest, TwoComplementFormIsThirtyTwoCharactersMostSignificantFirst)
{
    EXPECT_EQ(toBitString(5), QStringLiteral("00000000000000000000000000000101"));
    EXPECT_EQ(toBitString(-1), QString(32, u'1'));
    EXPECT_EQ(toBitString(-2), QString(31, u'1') + u'0');
    EXPECT_EQ(toBitString(QStringLiteral("12")), toBitString(12));
    // Text that does not parse as a number gives an empty string, not a zero pattern.
    EXPECT_TRUE(toBitString(QStringLiteral("twelve")).isEmpty());
    EXPECT_EQ(bitField(3, 4), QStringLiteral("0011"));
    // 0x1FF is nine ones; a width of 8 keeps only the low eight.
    EXPECT_EQ(bitField(0x1FF, 8), QStringLiteral("11111111"));
}

TEST(BitStringTest, PaddingAndHex)
{
    struct Case
    {
        const char *bits;
        const char *padded;
        const char *hex;
    };
    const Case cases[] = {
        {"", "", ""},
        {"1", "10000000", "80"},
        {"00001010", "00001010", "0A"},
        {"0000101011111111", "0000101011111111", "0AFF"},
        {"111111111", "1111111110000000", "FF80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(padToOctet(QLatin1String(c.bits)), QLatin1String(c.padded));
        EXPECT_EQ(bitsToHex(padToOctet(QLatin1String(c.bits))), QLatin1String(c.hex));
    }
    // A rest shorter than an octet is not turned into hex.
    EXPECT_EQ(bitsToHex(QStringLiteral("111111111")), QStringLiteral("FF"));
}

} // namespace
} // namespace pelmora
