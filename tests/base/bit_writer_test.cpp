/*
 * Tests BitWriter, which appends fields of bits, most significant bit first, to a growing run of
 * octets; bytes() and toHex() read the octets back with a partly filled last octet zero-filled,
 * and bitCount() gives the bits written so far. Two helpers convert between a writer and "0"/"1"
 * text so cases can be written as bit strings.
 */
#include "base/bit_writer.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

// The bits written so far as "0" and "1", read back from the octets.
QString bitText(const BitWriter &writer)
{
    const QByteArray octets = writer.bytes();
    QString text;
    // Stops at bitCount rather than the octet count, so the zero fill of an unfinished octet is
    // not shown.
    for (qsizetype i = 0; i < writer.bitCount(); ++i) {
        // Bit i lies in octet i / 8, at position 7 - i % 8 from the low end; e.g. i = 9 reads bit
        // 6 of octet 1.
        const int octet = static_cast<quint8>(octets.at(i / 8));
        text.append(((octet >> (7 - i % 8)) & 1) != 0 ? u'1' : u'0');
    }
    return text;
}

void appendBitText(BitWriter &writer, const char *bits)
{
    // Each character writes one bit; any character other than '1' writes a 0.
    for (const char *bit = bits; *bit != '\0'; ++bit)
        writer.appendBits(*bit == '1' ? 1 : 0, 1);
}

TEST(BitWriterTest, FieldsAreTheLowBitsMostSignificantFirst)
{
    struct Case
    {
        qint64 value;
        int width;
        QString bits;
        const char *hex;
    };
    // A four-bit field fills the top nibble and the rest is zero-filled, so 0011 reads back as hex
    // 30; a width of 0 writes nothing and gives empty hex.
    const Case cases[] = {
        {5, 32, QStringLiteral("00000000000000000000000000000101"), "00000005"},
        // Two's complement for a negative value.
        {-1, 32, QString(32, u'1'), "FFFFFFFF"},
        {-2, 32, QString(31, u'1') + u'0', "FFFFFFFE"},
        {3, 4, QStringLiteral("0011"), "30"},
        // Bits above the width are dropped.
        {0x1FF, 8, QStringLiteral("11111111"), "FF"},
        {1, 1, QStringLiteral("1"), "80"},
        {7, 0, QString(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        BitWriter writer;
        writer.appendBits(c.value, c.width);
        EXPECT_EQ(writer.bitCount(), c.width);
        EXPECT_EQ(bitText(writer), c.bits);
        EXPECT_EQ(writer.toHex(), QLatin1String(c.hex));
    }
}

TEST(BitWriterTest, PaddingAndHex)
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
        BitWriter writer;
        appendBitText(writer, c.bits);
        // Nine bits become sixteen: 111111111 plus seven zeros, FF80.
        writer.padToOctet();
        EXPECT_EQ(bitText(writer), QLatin1String(c.padded));
        EXPECT_EQ(writer.toHex(), QLatin1String(c.hex));
    }
    // An unfinished octet is written zero-filled, but stays open for more bits.
    BitWriter open;
    appendBitText(open, "111111111");
    // The ninth bit shows as 80, one followed by seven fill zeros, while bitCount stays at 9.
    EXPECT_EQ(open.toHex(), QStringLiteral("FF80"));
    EXPECT_EQ(open.bitCount(), 9);
    // Seven more bits complete the octet as 1 0000001, which is 81.
    appendBitText(open, "0000001");
    EXPECT_EQ(open.toHex(), QStringLiteral("FF81"));
}

TEST(BitWriterTest, FieldsAcrossOctetBoundaries)
{
    struct Case
    {
        const char *name;
        std::function<void(BitWriter &)> write;
        const char *hex;
    };
    // Fields run on across octets: 0100101 and the filler 0 make 4A, then 0011101 with one fill
    // zero makes 3A; appendOctet and appendWord keep only the low 8 and 16 bits, so 0x10C gives 0C
    // and 0x10000 gives 0000; bytes after a nibble shift by four bits, A then ABCD giving AABCD0.
    const Case cases[] = {
        // A tempo instruction: 100 and the code 01000.
        {"three and five bits", [](BitWriter &w) { w.appendBits(0b100, 3); w.appendBits(0b01000, 5); }, "88"},
        {"seven and a filler bit",
         [](BitWriter &w) { w.appendBits(0b0100101, 7); w.appendBits(0, 1); w.appendBits(0b0011101, 7); }, "4A3A"},
        {"a wide field after a nibble", [](BitWriter &w) { w.appendBits(0xA, 4); w.appendBits(0x12345678, 32); },
         "A123456780"},
        {"octets", [](BitWriter &w) { w.appendOctet(0x01); w.appendOctet(0x10C); }, "010C"},
        {"words are big-endian", [](BitWriter &w) { w.appendWord(0x158A); w.appendWord(0x10000); }, "158A0000"},
        {"bytes on a boundary",
         [](BitWriter &w) { w.appendOctet(0x30); w.appendBytes(QByteArrayView("\x48\x69", 2)); }, "304869"},
        {"bytes off a boundary", [](BitWriter &w) { w.appendBits(0xA, 4); w.appendBytes(QByteArrayView("\xAB\xCD", 2)); },
         "AABCD0"},
        {"padding on a boundary adds nothing", [](BitWriter &w) { w.appendOctet(0xE9); w.padToOctet(); }, "E9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitWriter writer;
        c.write(writer);
        EXPECT_EQ(writer.toHex(), QLatin1String(c.hex));
        // bytes() must hold exactly the octets that toHex spells, zero-filled tail included.
        EXPECT_EQ(writer.bytes(), QByteArray::fromHex(c.hex));
    }
}

} // namespace
} // namespace pelmora
