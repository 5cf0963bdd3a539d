/*
 * Runs the command-line program as a separate process and checks how its picture options change
 * what it prints or writes. Each test calls cli and compares the exit code, the first stdout line,
 * stderr text or the output file against bit patterns built by the test helpers. The fixture
 * writes a 144 x 28 BMP whose left half is black into a temporary folder; other tests build their
 * own BMP or GIF there. Exit code 0 means success, 1 a refused picture and 2 a usage error.
 */
#include "image_file_writers.h"
#include "picture/logo_file.h"
#include "picture_test_util.h"
#include "support/process_fixtures.h"
#include "support/temp_folder.h"

#include <QImage>

#include <bit>

#include <gtest/gtest.h>

using namespace pelmora;
using test::bitsWhere;
using test::picturePath;

namespace {

test::RunResult cli(const QStringList &arguments)
{
    return test::runProgram(QStringLiteral(PELMORA_CLI_PATH), arguments);
}

QString firstLine(const test::RunResult &result)
{
    // Keeps the text before the first newline, which the tests compare against the header plus the
    // hex digits.
    return QString::fromUtf8(result.out).section(u'\n', 0, 0);
}

// Picture bits as hex digits, leftmost pixel in a digit's high bit.
QString hexOf(const QString &bits)
{
    QString hex;
    // Each group of four characters is read as a binary number: "1100" gives 12 and the digit C,
    // so a 72-pixel row gives 18 digits.
    for (qsizetype i = 0; i < bits.size(); i += 4)
        hex += QString::number(bits.mid(i, 4).toInt(nullptr, 2), 16).toUpper();
    return hex;
}

// Expected prefix of every group encoding in these tests, compared exactly as given.
const QString kGroupHeader = QStringLiteral("|010706050415830000|00480E01");

class AdjustPictureCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 144 x 28, its left half black: scaled to fit it halves to 72 x 14.
        test::BmpLayout layout;
        layout.width = 144;
        layout.height = 28;
        layout.pixel = [](int x, int) { return x < 72 ? 0x000000u : 0xFFFFFFu; };
        folder.write(QStringLiteral("wide.bmp"), test::bmpFile(layout));
        wide = folder.file(QStringLiteral("wide.bmp"));
    }

    test::TempFolder folder;
    QString wide;
};

TEST_F(AdjustPictureCli, DefaultsLeaveThePictureAsTheTabLoadsIt)
{
    // The NOL fixture encodes to the slope bits unchanged; the second run spells out corner fit
    // and threshold 18 and must print the same bytes, showing those are the defaults.
    const auto plain = cli({"encode", "group", picturePath("slope.nol")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(firstLine(plain), kGroupHeader + test::kSlopeHex);
    const auto explicitDefaults =
        cli({"encode", "group", "--fit", "corner", "--threshold", "18", picturePath("slope.nol")});
    ASSERT_EQ(explicitDefaults.exitCode, 0) << explicitDefaults.err.toStdString();
    EXPECT_EQ(explicitDefaults.out, plain.out);
}

TEST_F(AdjustPictureCli, InvertSwapsEveryPixel)
{
    const auto result = cli({"encode", "group", "--invert", picturePath("slope.ngg")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The NGG fixture inverted: each bit is the negation of the slope pattern.
    EXPECT_EQ(firstLine(result), kGroupHeader + hexOf(bitsWhere(14, [](int x, int y) { return !test::slope(x, y); })));
}

TEST_F(AdjustPictureCli, ScaleFitsAWideImageIntoALogo)
{
    // Without scaling, the 144 x 28 image is refused for a logo with exit 1.
    const auto corner = cli({"encode", "logo", "--operator", "24001", wide});
    EXPECT_EQ(corner.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(corner.err).contains(QStringLiteral("bigger then 72x14 pixels")));

    const auto scaled = cli({"encode", "group", "--fit", "scale", wide});
    ASSERT_EQ(scaled.exitCode, 0) << scaled.err.toStdString();
    // Fourteen rows of 36 black pixels (nine F) and 36 white.
    EXPECT_EQ(firstLine(scaled), kGroupHeader + (QString(9, u'F') + QString(9, u'0')).repeated(14));
}

TEST_F(AdjustPictureCli, ConvertScalesToTheFilesHeight)
{
    const QString ngg = folder.file(QStringLiteral("out.ngg"));
    // Both --fit=scale and --fit scale spellings are accepted; scaled to 72 x 14, the left 36
    // columns of each row are black.
    const auto toNgg = cli({"convert", "picture", "--to", "ngg", "--fit=scale", wide, ngg});
    ASSERT_EQ(toNgg.exitCode, 0) << toNgg.err.toStdString();
    EXPECT_EQ(readNggFile(ngg), bitsWhere(14, [](int x, int) { return x < 36; }));

    // A PNG keeps the image's size class, 28 rows: 72 x 14 centred in it.
    const QString png = folder.file(QStringLiteral("out.png"));
    const auto toPng = cli({"convert", "picture", "--to", "png", "--fit", "scale", wide, png});
    ASSERT_EQ(toPng.exitCode, 0) << toPng.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(72, 28));
    // Rows 7 to 20 hold the picture because (28 - 14) / 2 = 7: (0,6) lies above, (0,7) is the
    // first black row, (35,20) the last black pixel, (36,10) the first white column and (35,21)
    // lies below.
    for (const QPoint p : {QPoint(0, 6), QPoint(0, 7), QPoint(35, 20), QPoint(36, 10), QPoint(35, 21)}) {
        const bool black = p.x() < 36 && p.y() >= 7 && p.y() < 21;
        EXPECT_EQ(qGray(image.pixel(p)), black ? 0 : 255) << p.x() << "," << p.y();
    }
}

TEST_F(AdjustPictureCli, ThresholdAndDitherDecideTheGreys)
{
    // Grey 128 across: white at the default, black from level 128, half
    // black dithered.
    test::BmpLayout layout;
    layout.width = 72;
    layout.height = 14;
    layout.pixel = [](int, int) { return 0x808080u; };
    folder.write(QStringLiteral("grey.bmp"), test::bmpFile(layout));
    const QString grey = folder.file(QStringLiteral("grey.bmp"));
    // 252 hex digits cover 72 x 14 = 1008 pixels at four per digit.
    EXPECT_EQ(firstLine(cli({"encode", "group", grey})), kGroupHeader + QString(252, u'0'));
    EXPECT_EQ(firstLine(cli({"encode", "group", "--threshold", "128", grey})), kGroupHeader + QString(252, u'F'));
    // Threshold 128 turns grey 128 black while 127 keeps it white, so a level equal to the
    // threshold counts as black.
    EXPECT_EQ(firstLine(cli({"encode", "group", "--threshold", "127", grey})), kGroupHeader + QString(252, u'0'));
    const auto dithered = cli({"encode", "group", "--dither", grey});
    ASSERT_EQ(dithered.exitCode, 0) << dithered.err.toStdString();
    const QString hex = firstLine(dithered).mid(kGroupHeader.size());
    // Counts the set bits across all digits; about 504 of the 1008 pixels should be black, within
    // 3 percent.
    int black = 0;
    for (const QChar digit : hex)
        black += std::popcount(QString(digit).toUInt(nullptr, 16));
    EXPECT_NEAR(black / 1008.0, 0.5, 0.03);
}

TEST_F(AdjustPictureCli, AnImageTooLargeToScaleIsRefused)
{
    test::GifLayout layout;
    // 4000 x 2000 pixels, the left half black.
    layout.screenWidth = 4000;
    layout.screenHeight = 2000;
    layout.globalColours = QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    layout.pixel = [](int x, int) { return x < 2000 ? 0 : 1; };
    folder.write(QStringLiteral("wide.gif"), test::gifFile(layout));
    const QString gif = folder.file(QStringLiteral("wide.gif"));
    const auto result = cli({"encode", "picture", "--fit", "scale", gif});
    EXPECT_EQ(result.exitCode, 1);
    // A refusal prints nothing on stdout.
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(result.err).contains(QStringLiteral("too large to be scaled"))) << result.err.toStdString();
    // Its corner is read as ever.
    EXPECT_EQ(cli({"encode", "picture", gif}).exitCode, 0);
}

struct UsageCase
{
    // Becomes the test name suffix through the name generator of the instantiation below.
    const char *name;
    QStringList arguments;
};

class AdjustPictureUsage : public ::testing::TestWithParam<UsageCase>
{
};

TEST_P(AdjustPictureUsage, IsAUsageError)
{
    const auto result = cli(GetParam().arguments + QStringList{picturePath("slope.nol")});
    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
    // Matching "sage" accepts both Usage and usage.
    EXPECT_TRUE(QString::fromUtf8(result.err).contains(QStringLiteral("sage"))) << result.err.toStdString();
}

// Each row must be rejected as usage: an unknown fit, a threshold of 256 or -1 or not a number,
// threshold together with dither, or a value given to --dither.
INSTANTIATE_TEST_SUITE_P(
    Options, AdjustPictureUsage,
    testing::Values(UsageCase{"FitArea", {"encode", "group", "--fit", "area"}},
                    UsageCase{"ThresholdTooHigh", {"encode", "group", "--threshold", "256"}},
                    UsageCase{"ThresholdNegative", {"encode", "picture", "--threshold", "-1"}},
                    UsageCase{"ThresholdNotANumber", {"encode", "logo", "--operator", "24001", "--threshold", "dark"}},
                    UsageCase{"ThresholdWithDither", {"encode", "group", "--dither", "--threshold", "40"}},
                    UsageCase{"DitherWithAValue", {"encode", "group", "--dither=yes"}},
                    UsageCase{"ConvertFitArea", {"convert", "picture", "--to", "otb", "--fit", "area", "out.otb"}}),
    [](const testing::TestParamInfo<UsageCase> &row) { return std::string(row.param.name); });

TEST(AdjustPictureHelp, ListsTheOptions)
{
    const auto result = cli({"--help"});
    ASSERT_EQ(result.exitCode, 0);
    const QString help = QString::fromUtf8(result.out);
    // Each option's help text must appear verbatim.
    for (const char *option : {"--fit corner|scale", "--threshold N", "--dither", "--invert"})
        EXPECT_TRUE(help.contains(QString::fromLatin1(option))) << option;
    EXPECT_TRUE(help.contains(QStringLiteral("encode group [--fit corner|scale]")));
    EXPECT_TRUE(help.contains(QStringLiteral("convert picture --to otb|nol|ngg|png [--operator CODE] [--fit")));
}

} // namespace
