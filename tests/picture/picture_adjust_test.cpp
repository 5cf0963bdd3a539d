/*
 * Tests the picture adjustment functions without a window. They cover the threshold rule and its
 * link to the import's isBlackPixel, and the default adjustment matching the importer's bits
 * across many fixture files. They also cover scale to fit and chosen areas centred in 14 or 28
 * rows, dithering, pixel edits, and the bounded thumbnail that readAdjustSource builds from a
 * file. An AdjustSource holds a top-left corner, a thumbnail and a natural row count.
 * adjustedPictureBits turns a source and a PictureAdjustment into a 72-wide bit string with the
 * number of rows asked for.
 */
#include "picture/image_import.h"
#include "picture/picture_adjust.h"
#include "picture/picture_adjust_source.h"
#include "picture/picture_exchange.h"
#include "picture/bmp_reader.h"
#include "image_file_writers.h"
#include "picture_test_util.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace pelmora;
using test::bitsWhere;
using test::picturePath;

namespace {

QImage filled(QSize size, QRgb colour)
{
    // ARGB32 keeps alpha, which the transparency test needs.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

AdjustSource sourceOf(const QImage &image)
{
    AdjustSource source;
    // The corner is cut to cornerSize for the image's height class, and the whole image serves as
    // the thumbnail.
    source.corner = image.copy(QRect(QPoint(0, 0), cornerSize(image.size(), pictureHeightClass(image.height()))));
    source.thumbnail = image;
    source.naturalRows = pictureHeightClass(image.height());
    return source;
}

// ---- The threshold: its default is the import's rule -----------------------

struct ToneCase
{
    const char *name;
    QRgb colour;
    // The level runs from 0 to 255 on the grey scale.
    int threshold;
    // This is the expected result for every pixel.
    bool black;
};

class ThresholdTest : public testing::TestWithParam<ToneCase>
{
};

TEST_P(ThresholdTest, MakesTheColourBlackOrWhite)
{
    const ToneCase &c = GetParam();
    ToneOptions tone;
    tone.threshold = c.threshold;
    // A uniform 72 x 14 image must come out all black or all white.
    const QString bits = toneBits(filled(QSize(72, 14), c.colour), tone);
    EXPECT_EQ(bits, QString(kSmallPictureBits, c.black ? u'1' : u'0'));
    // At the default the import's own rule decides the same.
    if (c.threshold == kDefaultThreshold) {
        EXPECT_EQ(isBlackPixel(c.colour), c.black);
    }
}

// Worked by hand from the rule "black when red + 256 green + 65536 blue is
// at most 1200000" and, for other levels, "grey g is black when g <= level".
INSTANTIATE_TEST_SUITE_P(
    Levels, ThresholdTest,
    testing::Values(ToneCase{"DefaultGrey0", qRgb(0, 0, 0), 18, true},
                    ToneCase{"DefaultGrey17", qRgb(17, 17, 17), 18, true},
                    ToneCase{"DefaultGrey18", qRgb(18, 18, 18), 18, true},
                    ToneCase{"DefaultGrey19", qRgb(19, 19, 19), 18, false},
                    ToneCase{"DefaultGrey128", qRgb(128, 128, 128), 18, false},
                    ToneCase{"DefaultWhite", qRgb(255, 255, 255), 18, false},
                    ToneCase{"DefaultRed", qRgb(255, 0, 0), 18, true},
                    ToneCase{"DefaultBlue", qRgb(0, 0, 255), 18, false},
                    ToneCase{"DefaultYellow", qRgb(255, 255, 0), 18, true},
                    ToneCase{"DefaultExactly1200000", qRgb(128, 79, 18), 18, true},
                    ToneCase{"Default1200001", qRgb(129, 79, 18), 18, false},
                    ToneCase{"Level0Grey0", qRgb(0, 0, 0), 0, true},
                    ToneCase{"Level0Grey1", qRgb(1, 1, 1), 0, false},
                    ToneCase{"Level128Grey128", qRgb(128, 128, 128), 128, true},
                    ToneCase{"Level128Grey129", qRgb(129, 129, 129), 128, false},
                    ToneCase{"Level254White", qRgb(255, 255, 255), 254, false},
                    ToneCase{"Level255White", qRgb(255, 255, 255), 255, true}),
    [](const testing::TestParamInfo<ToneCase> &row) { return std::string(row.param.name); });

TEST(Threshold, DefaultLevelIsTheImportRulesLimit)
{
    // The default level maps to the import's limit itself. Each level above it adds 65793 = 1 +
    // 256 + 65536, one step of grey in all three channels.
    EXPECT_EQ(packedThresholdFor(kDefaultThreshold), kBlackThreshold);
    EXPECT_EQ(packedThresholdFor(kDefaultThreshold + 1), kBlackThreshold + 65793);
}

TEST(Threshold, InvertSwapsEveryPixel)
{
    QImage image = filled(QSize(72, 14), qRgb(255, 255, 255));
    // With one black pixel on white, inverting leaves every pixel but that one black.
    image.setPixel(3, 2, qRgb(0, 0, 0));
    ToneOptions tone;
    tone.invert = true;
    EXPECT_EQ(toneBits(image, tone), bitsWhere(14, [](int x, int y) { return !(x == 3 && y == 2); }));
}

// ---- The default path gives the import's bits -----------------------------

class DefaultAdjustmentTest : public testing::TestWithParam<const char *>
{
};

TEST_P(DefaultAdjustmentTest, GivesTheImportsBits)
{
    const QString path = picturePath(GetParam());
    // The import reads the file the normal way, and readAdjustSource then reads the same file
    // again for adjustment.
    const PictureOpening opening = loadAnyPictureFile(path);
    ASSERT_TRUE(opening.load.loaded());
    const AdjustSourceReading reading = readAdjustSource(path);
    ASSERT_TRUE(reading.read());
    EXPECT_EQ(reading.source.naturalRows, opening.load.height);
    // The empty adjustment {} is the default path, used here at the file's own row count.
    EXPECT_EQ(adjustedPictureBits(reading.source, {}, reading.source.naturalRows), opening.load.bits);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DefaultAdjustmentTest,
                         testing::Values("black_40x10.bmp", "threshold_12x1.bmp", "frame_72x15.bmp",
                                         "top_down_72x15.bmp", "box_transparent_72x14.gif", "diagonals_80x14.gif",
                                         "row1_72x15.gif", "band_100x30.jpg", "blocks_80x15.jpg",
                                         "slope_80x16_rgba.png", "slope_72x14_gray16.png"));

TEST(DefaultAdjustment, OfBitsGivesTheBits)
{
    const QString bits = bitsWhere(14, test::slope);
    // Bits loaded without an image also come through the default adjustment unchanged.
    EXPECT_EQ(adjustedPictureBits(adjustSourceFromBits(bits), {}, 14), bits);
}

// ---- Scale to fit ------------------------------------------------------------

TEST(ScaleToFit, CentresASquareAcrossAPictureMessage)
{
    // 14 x 14 black doubles to 28 x 28; (72 - 28) / 2 = 22 columns of white
    // each side.
    const AdjustSource source = sourceOf(filled(QSize(14, 14), qRgb(0, 0, 0)));
    PictureAdjustment scale;
    scale.fit = FitMode::ScaleToFit;
    // adjustedRows gives 28 here; for the wide image below it gives 14 when passed false.
    ASSERT_EQ(adjustedRows(source, scale.fit, true), 28);
    EXPECT_EQ(adjustedPictureBits(source, scale, 28), bitsWhere(28, [](int x, int) { return x >= 22 && x < 50; }));
}

TEST(ScaleToFit, HalvesAWideImageAndCentresItDown)
{
    // 144 x 28, its left half black, halves to 72 x 14: rows 7 to 20 of a
    // picture message, columns 0 to 35 black; a logo takes it whole.
    QImage image = filled(QSize(144, 28), qRgb(255, 255, 255));
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 72; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    }
    const AdjustSource source = sourceOf(image);
    PictureAdjustment scale;
    scale.fit = FitMode::ScaleToFit;
    EXPECT_EQ(adjustedPictureBits(source, scale, 28),
              bitsWhere(28, [](int x, int y) { return x < 36 && y >= 7 && y < 21; }));
    // Passed false, adjustedRows gives 14, and the halved image then fills every row.
    ASSERT_EQ(adjustedRows(source, scale.fit, false), 14);
    EXPECT_EQ(adjustedPictureBits(source, scale, 14), bitsWhere(14, [](int x, int) { return x < 36; }));
}

TEST(ChooseArea, ScalesTheChosenRectangleToFit)
{
    // A black 10 x 10 square at (50, 20) of a white 200 x 100 image: the
    // area that is exactly the square fills 28 x 28 in the middle.
    QImage image = filled(QSize(200, 100), qRgb(255, 255, 255));
    for (int y = 20; y < 30; ++y) {
        for (int x = 50; x < 60; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    }
    PictureAdjustment area;
    area.fit = FitMode::ChooseArea;
    // As fractions of the image: 0.25 x 200 = 50, 0.2 x 100 = 20, 0.05 x 200 = 10 and 0.1 x 100 =
    // 10, which is exactly the square.
    area.area = QRectF(0.25, 0.2, 0.05, 0.1);
    EXPECT_EQ(adjustedPictureBits(sourceOf(image), area, 28),
              bitsWhere(28, [](int x, int) { return x >= 22 && x < 50; }));
}

TEST(ChooseArea, WithoutAnAreaTakesTheWholeImage)
{
    const AdjustSource source = sourceOf(filled(QSize(14, 14), qRgb(0, 0, 0)));
    PictureAdjustment area;
    area.fit = FitMode::ChooseArea;
    PictureAdjustment scale;
    scale.fit = FitMode::ScaleToFit;
    // An unset area behaves as the whole image, so the result matches scale to fit.
    EXPECT_EQ(adjustedPictureBits(source, area, 28), adjustedPictureBits(source, scale, 28));
}

TEST(ScaleToFit, TransparentPixelsAreWhite)
{
    const AdjustSource source = sourceOf(filled(QSize(14, 14), qRgba(0, 0, 0, 0)));
    PictureAdjustment scale;
    scale.fit = FitMode::ScaleToFit;
    // Transparent black counts as white, so every bit of the large picture is 0.
    EXPECT_EQ(adjustedPictureBits(source, scale, 28), QString(kLargePictureBits, u'0'));
}

// ---- Dithering -----------------------------------------------------------------

TEST(Dither, AGreyRampGetsItsDensityPerColumn)
{
    // Column x is grey 255 x / 71: a dithered column is black in about
    // 1 - grey / 255 of its rows, the ramp as a whole in half of them.
    QImage ramp(72, 28, QImage::Format_ARGB32);
    for (int x = 0; x < 72; ++x) {
        // Adding 35 before dividing by 71 rounds 255 x / 71 to the nearest integer, so column 0 is
        // grey 0 and column 71 is grey 255.
        const int grey = (255 * x + 35) / 71;
        for (int y = 0; y < 28; ++y)
            ramp.setPixel(x, y, qRgb(grey, grey, grey));
    }
    PictureAdjustment dither;
    dither.tone.dither = true;
    const QString bits = adjustedPictureBits(sourceOf(ramp), dither, 28);
    ASSERT_EQ(bits.size(), kLargePictureBits);
    int total = 0;
    for (int x = 0; x < 72; ++x) {
        int black = 0;
        for (int y = 0; y < 28; ++y)
            black += bits.at(y * 72 + x) == u'1' ? 1 : 0;
        total += black;
        const double expected = 1.0 - ((255 * x + 35) / 71) / 255.0;
        // Each column may stray 0.15 from its expected share, but the whole ramp only 0.02 from
        // half.
        EXPECT_NEAR(black / 28.0, expected, 0.15) << "column " << x;
    }
    EXPECT_NEAR(total / double(kLargePictureBits), 0.5, 0.02);
    // The ends: black and white need no dots of the other.
    EXPECT_EQ(bits.at(0), u'1');
    EXPECT_EQ(bits.at(71), u'0');
}

TEST(Dither, IgnoresTheThresholdAndInvertsAfter)
{
    const QImage grey = filled(QSize(72, 14), qRgb(128, 128, 128));
    ToneOptions dither;
    dither.dither = true;
    ToneOptions low = dither;
    low.threshold = 0;
    // Without dithering, threshold 0 would turn grey 128 white; with dithering on, the bits stay
    // the same.
    EXPECT_EQ(toneBits(grey, dither), toneBits(grey, low));
    ToneOptions inverted = dither;
    inverted.invert = true;
    // Inverting must give the exact complement of the dithered bits, so inversion is applied after
    // dithering.
    QString expected = toneBits(grey, dither);
    for (QChar &bit : expected)
        bit = bit == u'1' ? u'0' : u'1';
    EXPECT_EQ(toneBits(grey, inverted), expected);
}

// ---- Pixels set by hand ------------------------------------------------------

TEST(PixelEdits, LayOverThePictureAndClearToWhite)
{
    const QString bits = bitsWhere(14, test::slope);
    PixelEdits edits;
    // With no edits the bits pass through unchanged.
    EXPECT_EQ(edits.appliedTo(bits), bits);
    edits.set(0, 0, false); // a black pixel of the slope
    edits.set(1, 0, true);
    // x = 72 and y = 28 lie outside every picture, so both sets are ignored.
    edits.set(72, 0, true); // outside: nothing
    edits.set(0, 28, true);
    EXPECT_EQ(edits.appliedTo(bits), bitsWhere(14, [](int x, int y) {
                  return (test::slope(x, y) && !(x == 0 && y == 0)) || (x == 1 && y == 0);
              }));
    edits.clearAll();
    // After clearAll, the picture under the edits counts as white.
    EXPECT_EQ(edits.appliedTo(bits), QString(kSmallPictureBits, u'0'));
    // Edits made after clearAll still apply.
    edits.set(5, 13, true);
    EXPECT_EQ(edits.appliedTo(bits), bitsWhere(14, [](int x, int y) { return x == 5 && y == 13; }));
    EXPECT_TRUE(isBlackAt(edits.appliedTo(bits), 5, 13));
    // Row 14 lies past a 14-row buffer, so isBlackAt answers false.
    EXPECT_FALSE(isBlackAt(edits.appliedTo(bits), 5, 14));
}

// ---- The thumbnail of a large image ------------------------------------------

TEST(Thumbnail, KeepsSmallImagesAndBoundsLargeOnes)
{
    // An image within the bounds keeps its size. A larger one shrinks to 1024 on its longer side
    // and keeps its aspect ratio: 4000 x 3000 becomes 1024 x 768, and 3000 x 6000 becomes 512 x
    // 1024.
    EXPECT_EQ(thumbnailSize(QSize(800, 600)), QSize(800, 600));
    EXPECT_EQ(thumbnailSize(QSize(4000, 3000)), QSize(1024, 768));
    EXPECT_EQ(thumbnailSize(QSize(3000, 6000)), QSize(512, 1024));
}

TEST(Thumbnail, OfALargeBmpIsSampledRowByRow)
{
    // 2048 x 16, black left of column 1000: thumbnail column c samples
    // column 2c + 1, black up to c = 499.
    test::BmpLayout layout;
    layout.width = 2048;
    layout.height = 16;
    layout.pixel = [](int x, int) { return x < 1000 ? 0x000000u : 0xFFFFFFu; };
    test::TempFolder folder;
    folder.write(QStringLiteral("wide.bmp"), test::bmpFile(layout));
    const QString path = folder.file(QStringLiteral("wide.bmp"));
    const AdjustSourceReading reading = readAdjustSource(path);
    ASSERT_TRUE(reading.read());
    const QImage &thumbnail = reading.source.thumbnail;
    // 2048 x 16 halves to 1024 x 8.
    ASSERT_EQ(thumbnail.size(), QSize(1024, 8));
    // Columns 499 and 500 sit on either side of the edge at source column 1000.
    for (int x : {0, 499, 500, 1023})
        EXPECT_EQ(thumbnail.pixel(x, 4), x <= 499 ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x;
    // 16 rows are more than 14, so the natural size is 28 rows, while the corner keeps the image's
    // 16 rows.
    EXPECT_EQ(reading.source.naturalRows, 28);
    EXPECT_EQ(reading.source.corner.size(), QSize(72, 16));
}

TEST(Thumbnail, OfALargeJpegIsDecodedAtAFraction)
{
    // A 4000 x 2000 baseline JPEG, left half black.
    QImage image(4000, 2000, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 2000; ++y) {
        // The first 2000 pixels of each scan line are set black in one fill.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + 2000, qRgb(0, 0, 0));
    }
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(image.save(path, "JPEG", 90));
    const AdjustSourceReading reading = readAdjustSource(path);
    ASSERT_TRUE(reading.read());
    // 4000 x 2000 bounds to 1024 x 512.
    ASSERT_EQ(reading.source.thumbnail.size(), QSize(1024, 512));
    // JPEG is lossy, so each half is checked within a grey margin rather than exactly.
    EXPECT_LT(qGray(reading.source.thumbnail.pixel(100, 256)), 30);
    EXPECT_GT(qGray(reading.source.thumbnail.pixel(900, 256)), 225);
    PictureAdjustment scale;
    scale.fit = FitMode::ScaleToFit;
    // 1024 x 512 fits a logo's 14 rows as 28 x 14, from column 22; its
    // left half, columns 22 to 35, black.
    EXPECT_EQ(adjustedPictureBits(reading.source, scale, 14),
              bitsWhere(14, [](int x, int) { return x >= 22 && x < 36; }));
}

TEST(Thumbnail, RefusesAWholeDecodePastTheLimit)
{
    // A 4000 x 2000 GIF decodes whole: 32 MB, past the 16 MB limit.
    test::GifLayout layout;
    layout.screenWidth = 4000;
    layout.screenHeight = 2000;
    layout.globalColours = QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    layout.pixel = [](int x, int) { return x < 2000 ? 0 : 1; };
    test::TempFolder folder;
    folder.write(QStringLiteral("wide.gif"), test::gifFile(layout));
    const QString path = folder.file(QStringLiteral("wide.gif"));
    const AdjustSourceReading reading = readAdjustSource(path);
    // The GIF can only be decoded whole, so reading stops with TooLarge instead of giving a
    // thumbnail.
    EXPECT_EQ(reading.status, AdjustSourceStatus::TooLarge);
    // neededBytes is width x height x 4 bytes a pixel, which is 32 000 000.
    EXPECT_EQ(reading.neededBytes, qint64(4000) * 2000 * 4);
    // The message gives that amount as 31 MB.
    EXPECT_TRUE(adjustSourceTooLargeText(reading.neededBytes).contains(QStringLiteral("31 MB")));
}

TEST(Thumbnail, OfAFileThatIsNoImageIsUnreadable)
{
    EXPECT_EQ(readAdjustSource(picturePath("not_a_picture.gif")).status, AdjustSourceStatus::Unreadable);
    // A .nol file opens as a picture through the import but gives no adjust source.
    EXPECT_EQ(readAdjustSource(picturePath("slope.nol")).status, AdjustSourceStatus::Unreadable);
}

} // namespace
