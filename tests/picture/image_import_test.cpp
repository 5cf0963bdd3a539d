#include "picture/image_import.h"
#include "picture/picture_buffer.h"
#include "picture_test_util.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cctype>

using namespace pelmora;
using test::bitsWhere;
using test::picturePath;

namespace {

TEST(BlackPixel, ComparesThePackedValueWithBlueWeighingMost)
{
    struct Case
    {
        QRgb colour;
        bool black;
    };
    const Case cases[] = {
        {qRgb(17, 17, 17), true},
        {qRgb(18, 18, 18), true},
        {qRgb(19, 19, 19), false},
        {qRgb(255, 0, 0), true},
        {qRgb(0, 255, 0), true},
        {qRgb(255, 255, 0), true},
        {qRgb(0, 0, 255), false},
        {qRgb(128, 128, 128), false},
        {qRgb(255, 255, 255), false},
        {qRgb(0, 0, 0), true},
        // 128 + 256 x 79 + 65536 x 18 is exactly 1200000.
        {qRgb(128, 79, 18), true},
        {qRgb(129, 79, 18), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isBlackPixel(c.colour), c.black) << std::hex << c.colour;
}

TEST(ImportImage, ThresholdColoursFromABmpFile)
{
    // Grey 17, 18, 19, red, green, blue, white, black, (128,79,18), (129,79,18), grey 128, yellow.
    const auto import = importImage(picturePath("threshold_12x1.bmp"));
    ASSERT_TRUE(import);
    EXPECT_EQ(import->height, 14);
    EXPECT_EQ(import->bits.left(12), QStringLiteral("110110011001"));
    EXPECT_EQ(import->bits.mid(12), QString(1008 - 12, u'0'));
}

struct ImportCase
{
    const char *file;
    int height;
    std::function<bool(int, int)> black;
};

class ImportImageTest : public ::testing::TestWithParam<ImportCase>
{
};

TEST_P(ImportImageTest, TakesTheTopLeftPixelsOverWhite)
{
    const ImportCase &c = GetParam();
    const auto import = importImage(picturePath(c.file));
    ASSERT_TRUE(import) << c.file;
    EXPECT_EQ(import->height, c.height);
    EXPECT_EQ(import->bits, bitsWhere(c.height, c.black));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportImageTest, ::testing::Values(
    // 80 x 14: columns 72 to 79 are black in the file and fall outside.
    ImportCase{"diagonals_80x14.gif", 14, [](int x, int y) { return (x + 2 * y) % 7 == 0; }},
    // 80 x 15: one row too many for 72 x 14; 8 x 8 blocks.
    ImportCase{"blocks_80x15.jpg", 28, [](int x, int y) { return y < 15 && (x / 8 + y / 8) % 2 == 0; }},
    // 100 x 30: only the top-left 72 x 28 is used.
    ImportCase{"band_100x30.jpg", 28, [](int x, int y) { return y < 16 && x < 64; }},
    // 40 x 10 black: the rest of the raster stays white.
    ImportCase{"black_40x10.bmp", 14, [](int x, int y) { return x < 40 && y < 10; }},
    // 72 x 15: black first column and black last row.
    ImportCase{"frame_72x15.bmp", 28, [](int x, int y) { return y < 15 && (x == 0 || y == 14); }},
    ImportCase{"row1_72x15.gif", 28, [](int, int y) { return y == 1; }},
    // The transparent colour is black in the palette but lies over white.
    ImportCase{"box_transparent_72x14.gif", 14, [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 9; }}),
    [](const ::testing::TestParamInfo<ImportCase> &row) {
        std::string name = row.param.file;
        for (char &c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST(ImportImage, MeasuresTheHeightFromTheHeader)
{
    EXPECT_EQ(readImageHeight(picturePath("diagonals_80x14.gif")), 14);
    EXPECT_EQ(readImageHeight(picturePath("blocks_80x15.jpg")), 15);
    EXPECT_EQ(readImageHeight(picturePath("band_100x30.jpg")), 30);
    EXPECT_EQ(readImageHeight(picturePath("black_40x10.bmp")), 10);
}

TEST(ImportImage, ConvertsAtTheRequestedHeight)
{
    // A 30-row image converted at 72 x 14 keeps its top 14 rows.
    const auto bits = convertImage(picturePath("band_100x30.jpg"), kSmallPictureHeight);
    ASSERT_TRUE(bits);
    EXPECT_EQ(*bits, bitsWhere(14, [](int x, int) { return x < 64; }));
    // A 10-row image converted at 72 x 28 lies over white rows.
    const auto large = convertImage(picturePath("black_40x10.bmp"), kLargePictureHeight);
    ASSERT_TRUE(large);
    EXPECT_EQ(*large, bitsWhere(28, [](int x, int y) { return x < 40 && y < 10; }));
}

TEST(ImportImage, RefusesWhatCannotBeDecoded)
{
    EXPECT_FALSE(importImage(picturePath("not_a_picture.gif")));
    EXPECT_FALSE(importImage(picturePath("no_such_file.gif")));
    // A NOL file is text, not an image, whatever it is called.
    EXPECT_FALSE(importImage(picturePath("slope.nol")));

    // A header claiming 65535 x 65535 pixels is refused under the import's
    // own memory bound, whatever bound was set before, instead of being decoded.
    QImageReader::setAllocationLimit(0);
    EXPECT_FALSE(importImage(picturePath("huge_header.gif")));
    EXPECT_EQ(QImageReader::allocationLimit(), kImageAllocationLimitMb);
}

TEST(ImportImage, AllWhiteAndAllBlack)
{
    QImage white(90, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(pictureBitsFromImage(white, 28), QString(2016, u'0'));
    QImage black(72, 14, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(pictureBitsFromImage(black, 14), QString(1008, u'1'));
}

} // namespace
