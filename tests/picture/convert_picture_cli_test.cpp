/*
 * Checks the convert picture subcommand end to end by running the program on fixture pictures. cli
 * prefixes convert picture to every call, so each case passes only options, input and output.
 * Successful conversions are compared byte for byte with hand-written fixtures. Refusals must exit
 * 1 with the tab's message and leave no output file, while bad command lines must exit 2 and print
 * the usage line.
 */
#include "picture/picture_file.h"
#include "picture_test_util.h"
#include "support/process_fixtures.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace pelmora;
using test::bitsWhere;
using test::picturePath;

namespace {

test::RunResult cli(const QStringList &arguments)
{
    return test::runProgram(QStringLiteral(PELMORA_CLI_PATH), QStringList{"convert", "picture"} + arguments);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // Returns an empty array if the file cannot be opened, so a missing output compares as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kSlope = bitsWhere(14, test::slope);

// expected is a function, so the fixture it reads is loaded only when that case runs.
struct ConvertCase
{
    const char *name;
    QStringList options;
    const char *image;
    QByteArray (*expected)(); // the file, from the fixtures written by hand
};

class ConvertPicture : public ::testing::TestWithParam<ConvertCase>
{
};

TEST_P(ConvertPicture, WritesTheFileTheMenuSaves)
{
    const ConvertCase &c = GetParam();
    test::TempFolder folder;
    const QString out = folder.file(QStringLiteral("out"));
    // Fills the output path with 5000 bytes first, so a match proves the program replaces the file
    // rather than leaving old bytes past its end.
    folder.write(QStringLiteral("out"), QByteArray(5000, 'x'));
    const test::RunResult r = cli(c.options + QStringList{picturePath(c.image), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    // Hex with spaces lets a failure show which byte differs.
    EXPECT_EQ(fileBytes(out).toHex(' '), c.expected().toHex(' '));
}

QByteArray slopeOtb()
{
    return fileBytes(picturePath("slope.otb"));
}
QByteArray slopeNgg()
{
    return fileBytes(picturePath("slope.ngg"));
}
// The NGG layout with the words of country 310 (0x0136) and network 260 (0x0104).
QByteArray slopeNol310260()
{
    // The 10-byte NOL start is followed by the NGG's bytes from offset 6 onwards.
    return QByteArray("NOL\0\1\0\x36\x01\x04\x01", 10) + fileBytes(picturePath("slope.ngg")).mid(6);
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertPicture, ::testing::Values(
    ConvertCase{"otb_from_ngg", {"--to", "otb"}, "slope.ngg", slopeOtb},
    ConvertCase{"ngg_from_otb", {"--to", "ngg"}, "slope.otb", slopeNgg},
    ConvertCase{"ngg_from_png", {"--to=ngg"}, "slope_72x14_gray16.png", slopeNgg},
    ConvertCase{"nol_from_otb", {"--to", "nol", "--operator", "310260"}, "slope.otb", slopeNol310260}),
    [](const ::testing::TestParamInfo<ConvertCase> &row) { return std::string(row.param.name); });

TEST(ConvertPictureCli, PngIsTheLoadedPictureBlackOnWhite)
{
    test::TempFolder folder;
    const QString out = folder.file(QStringLiteral("out.png"));
    const test::RunResult r = cli({"--to", "png", picturePath("slope_80x16_rgba.png"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImage image;
    ASSERT_TRUE(image.load(out, "png"));
    // The 80 x 16 input is cut to 72 columns and placed in a 72 x 28 image, so rows 16 to 27 stay
    // white.
    ASSERT_EQ(image.size(), QSize(72, 28));
    QString bits;
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 72; ++x)
            bits += qGray(image.pixel(x, y)) < 128 ? u'1' : u'0';
    }
    EXPECT_EQ(bits, bitsWhere(28, [](int x, int y) { return y < 16 && test::slope(x, y) && !(y < 2 && x >= 10 && x < 20); }));
}

struct RefusalCase
{
    const char *name;
    QStringList options;
    QString image;
    QString errStart; // the tab's message
};

class ConvertPictureRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(ConvertPictureRefusal, ExitsOneWithTheTabsMessage)
{
    const RefusalCase &c = GetParam();
    test::TempFolder folder;
    QString image = c.image;
    if (image.startsWith(u"cut:")) {
        // A cut: entry is replaced by a copy of slope.otb cut to its first 40 bytes.
        folder.write(QStringLiteral("cut.otb"), fileBytes(picturePath("slope.otb")).left(40));
        image = folder.file(QStringLiteral("cut.otb"));
    }
    const test::RunResult r = cli(c.options + QStringList{image, folder.file(QStringLiteral("out"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(c.errStart)) << r.err.toStdString();
    // A refusal must not create the output file.
    EXPECT_FALSE(folder.exists(QStringLiteral("out")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertPictureRefusal, ::testing::Values(
    RefusalCase{"jpeg_extension", {"--to", "otb"}, QStringLiteral("/nowhere/photo.jpeg"), QStringLiteral("Not a valid file\n")},
    RefusalCase{"not_a_picture", {"--to", "otb"}, picturePath("not_a_picture.gif"), QStringLiteral("This picture could not be read\n")},
    RefusalCase{"cut_otb", {"--to", "png"}, QStringLiteral("cut:"), QStringLiteral("This picture could not be read\n")},
    RefusalCase{"too_large_png", {"--to", "otb"}, picturePath("huge_header.png"),
                pictureTooLargeText(qint64(40000) * 40000 * 4) + u'\n'},
    RefusalCase{"tall_picture_as_ngg", {"--to", "ngg"}, picturePath("row1_72x15.gif"), QStringLiteral("This picture is 72 x 28 pixels")},
    RefusalCase{"nol_without_operator", {"--to", "nol"}, picturePath("slope.ngg"), QStringLiteral("Choose the operator")},
    RefusalCase{"nol_with_a_name", {"--to", "nol", "--operator", "Telia"}, picturePath("slope.ngg"),
                QStringLiteral("The operator code \"Telia\" is not")}),
    [](const ::testing::TestParamInfo<RefusalCase> &row) { return std::string(row.param.name); });

TEST(ConvertPictureCli, UsageErrorsExitTwo)
{
    const QString logo = picturePath("slope.ngg");
    const QStringList cases[] = {
        {logo, "out"},                                     // no --to
        {"--to", "bmp", logo, "out"},                      // no such format
        {"--to", "png", "--operator", "24001", logo, "out"}, // an operator names a NOL's network only
        {"--to", "otb", logo},                             // no OUT
        {"--to", "otb", "--colour", logo, "out"},          // no such option
    };
    for (const QStringList &arguments : cases) {
        // Puts each case's arguments into any failure message, since all cases share one test.
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test::RunResult r = cli(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("Usage: pelmora-cli convert picture --to otb|nol|ngg|png [--operator CODE] "
                                   "[--fit corner|scale] [--threshold N] [--dither] [--invert] IMAGE OUT"));
    }
}

} // namespace
