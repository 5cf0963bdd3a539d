/*
 * Checks the OTA bitmap (.otb) writer and reader. The format is a 4-octet header of info field,
 * width, height and depth, followed by the pixels packed eight to an octet, most significant bit
 * first, with rows running on without padding. Writing accepts only full picture buffers of 72 x
 * 14 or 72 x 28 bits. Reading places any bitmap up to 72 x 28 at the top left of such a buffer,
 * and it refuses a malformed file with a message that names the fault. Round trips go through
 * savePictureFile and readOtbFile in a temporary folder.
 */
#include "picture/logo_file_writer.h"
#include "picture/otb_file.h"
#include "picture_test_util.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace pelmora;
using test::bitsWhere;

namespace {

// The slope is built once at namespace scope and shared by the tests below.
const QString kSlope = bitsWhere(14, test::slope);

TEST(OtbFile, WritesTheHeaderAndRowsOfBitsMostSignificantFirst)
{
    EXPECT_EQ(QString::fromLatin1(writeOtb(kSlope).toHex().toUpper()), QStringLiteral("00480E01") + test::kSlopeHex);

    // 72 x 28, black on the diagonal: row y holds its pixel in octet 9y + y/8.
    const QByteArray large = writeOtb(bitsWhere(28, [](int x, int y) { return x == y; }));
    // The output is four header octets plus 28 rows of 9 octets.
    ASSERT_EQ(large.size(), 4 + 252);
    EXPECT_EQ(large.left(4).toHex(), QByteArray("00481c01"));
    // In row 0, pixel 0 is the top bit of the first octet, 0x80.
    EXPECT_EQ(large.mid(4, 9).toHex(), QByteArray("800000000000000000"));
    // 9 % 8 = 1, so the bit is 0x80 >> 1 = 0x40 in the row's second octet.
    EXPECT_EQ(large.mid(4 + 9 * 9, 9).toHex(), QByteArray("004000000000000000")); // x = 9
    // 27 / 8 = 3 and 27 % 8 = 3, so the bit is 0x10 in the fourth octet.
    EXPECT_EQ(large.mid(4 + 27 * 9, 9).toHex(), QByteArray("000000100000000000")); // x = 27
}

TEST(OtbFile, WritesNothingForBitsOfAnotherSize)
{
    // Nothing is written for an empty buffer, for 1007 bits (one short of 72 x 14), or for 72 x 20
    // bits, which is neither allowed height.
    EXPECT_TRUE(writeOtb(QString()).isEmpty());
    EXPECT_TRUE(writeOtb(QString(1007, u'1')).isEmpty());
    EXPECT_TRUE(writeOtb(QString(72 * 20, u'1')).isEmpty());
}

class OtbRoundTrip : public ::testing::TestWithParam<int>
{
};

TEST_P(OtbRoundTrip, SavedAndReopenedGivesTheSameBits)
{
    const int rows = GetParam();
    // The pattern also blackens the last column and the first row, so both edges of every packed
    // row are checked.
    const QString bits = bitsWhere(rows, [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 || x == 71 || y == 0; });
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("picture.otb"));
    ASSERT_TRUE(savePictureFile(path, writeOtb(bits)));
    const OtbReading reading = readOtbFile(path);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    // bits is dereferenced only after ok() has passed.
    EXPECT_EQ(*reading.bits, bits);
    // Width and height give the bitmap's own size: 72 wide, and as many rows as the parameter.
    EXPECT_EQ(reading.width, 72);
    EXPECT_EQ(reading.height, rows);
}

// The instances are named 72x14 and 72x28.
INSTANTIATE_TEST_SUITE_P(Sizes, OtbRoundTrip, ::testing::Values(14, 28),
                         [](const ::testing::TestParamInfo<int> &row) { return "72x" + std::to_string(row.param); });

struct SmallCase
{
    const char *name;
    QByteArray bytes;
    QString bits; // the picture buffer's form
};

class OtbSmallPicture : public ::testing::TestWithParam<SmallCase>
{
};

TEST_P(OtbSmallPicture, LiesAtTheTopLeftOnWhite)
{
    // As the cases show, a bitmap of up to 14 rows lands in a 14-row buffer and a taller one in a
    // 28-row buffer, with every pixel outside the bitmap white.
    const OtbReading reading = readOtb(GetParam().bytes);
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(*reading.bits, GetParam().bits);
}

// FF81 is row 0 all black and row 1 black only at columns 0 and 7. The 135 octets of FF fill 72 x
// 15 = 1080 bits, and 15 rows need the 28-row buffer.
INSTANTIATE_TEST_SUITE_P(Bitmaps, OtbSmallPicture, ::testing::Values(
    SmallCase{"frame_8x2", QByteArray::fromHex("00080201" "FF81"),
              bitsWhere(14, [](int x, int y) { return x < 8 && (y == 0 || (y == 1 && (x == 0 || x == 7))); })},
    // Rows run on without padding: 00100 01010 10001 and a filler bit.
    SmallCase{"cross_5x3", QByteArray::fromHex("00050301" "22A2"),
              bitsWhere(14, [](int x, int y) { return y < 3 && (x == 2 + y || x == 2 - y); })},
    SmallCase{"full_72x15", QByteArray::fromHex("00480F01") + QByteArray(135, '\xFF'),
              bitsWhere(28, [](int, int y) { return y < 15; })}),
    [](const ::testing::TestParamInfo<SmallCase> &row) { return std::string(row.param.name); });

struct RefusalCase
{
    const char *name;
    QByteArray bytes;
    const char *message;
};

class OtbRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(OtbRefusal, SaysWhy)
{
    // Each refused file gives ok() false and an error text that holds the case's phrase.
    const OtbReading reading = readOtb(GetParam().bytes);
    EXPECT_FALSE(reading.ok());
    EXPECT_TRUE(reading.error.contains(QLatin1String(GetParam().message))) << reading.error.toStdString();
}

// Each faulty case carries exactly the pixel octets its header would need, so only the named fault
// is present. For example, 73 x 14 needs 1022 bits, rounded up to 128 octets, and 72 x 29 needs
// 261 octets. The 255 x 255 header comes with no pixels, and its message names the size.
INSTANTIATE_TEST_SUITE_P(Files, OtbRefusal, ::testing::Values(
    RefusalCase{"empty", QByteArray(), "too short for an OTA bitmap header (0 of 4"},
    RefusalCase{"short_header", QByteArray::fromHex("00480E"), "too short"},
    RefusalCase{"info_field", QByteArray::fromHex("10480E01") + QByteArray(126, '\0'), "info field is 0x10"},
    RefusalCase{"depth", QByteArray::fromHex("00480E02") + QByteArray(252, '\0'), "depth is 2"},
    RefusalCase{"no_width", QByteArray::fromHex("00000E01"), "0 x 14 pixels: empty"},
    RefusalCase{"too_wide", QByteArray::fromHex("00490E01") + QByteArray(128, '\0'), "73 x 14 pixels; a picture is at most 72 x 28"},
    RefusalCase{"too_high", QByteArray::fromHex("00481D01") + QByteArray(261, '\0'), "72 x 29 pixels"},
    RefusalCase{"largest_header", QByteArray::fromHex("00FFFF01"), "255 x 255 pixels"},
    RefusalCase{"cut_pixels", QByteArray::fromHex("00480E01") + QByteArray(125, '\0'), "needs 126 octets of pixels, it holds 125"},
    RefusalCase{"extra_octet", QByteArray::fromHex("00480E01") + QByteArray(127, '\0'), "1 octets follow the 72 x 14 bitmap"}),
    [](const ::testing::TestParamInfo<RefusalCase> &row) { return std::string(row.param.name); });

TEST(OtbFile, SaysWhenAFileCannotBeOpened)
{
    test::TempFolder folder;
    // none.otb was never written, so it cannot be opened.
    const OtbReading reading = readOtbFile(folder.file(QStringLiteral("none.otb")));
    EXPECT_FALSE(reading.ok());
    EXPECT_TRUE(reading.error.startsWith(QLatin1String("The file cannot be opened")));
}

} // namespace
