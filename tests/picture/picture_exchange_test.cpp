/*
 * Tests saving a 72-column picture as OTB, NOL, NGG or PNG bytes and opening such files again.
 * pictureFileBytes returns either bytes or a refusal, which pictureSaveRefusalMessage turns into a
 * titled message. savePictureFile writes the bytes, and loadAnyPictureFile reads them back into a
 * PictureLoad plus a reason. The checks cover the extension rules, exact header bytes against
 * fixtures, round trips, files from other tools, malformed and oversized input, and cancellation.
 * When the gammu program is installed, they also cover files exchanged with it.
 */
#include "picture/image_import.h"
#include "picture/logo_file_writer.h"
#include "picture/picture_exchange.h"
#include "picture_test_util.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace pelmora;
using test::bitsWhere;
using test::picturePath;

namespace {

// A 14-row picture from the shared slope pattern: 1008 characters, each 0 or 1.
const QString kSlope = bitsWhere(14, test::slope);
// A 72 x 28 picture: a frame with a diagonal, so every row and column counts.
const QString kFrame = bitsWhere(28, [](int x, int y) { return x == 0 || x == 71 || y == 0 || y == 27 || x == 2 * y; });

// Returns an empty array when the file cannot be opened, so a missing fixture fails the comparison
// instead of stopping the run.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// type is empty for names that are not a traded format. opens says whether the path is accepted as
// a picture at all, which is why gif and ngg open without being traded types.
struct TypeCase
{
    const char *path;
    std::optional<TradedPictureType> type;
    bool opens;
};

class TradedType : public ::testing::TestWithParam<TypeCase>
{
};

// The extension as Choose Picture takes it: the last dot and at most three
// letters after it, in any letter case.
TEST_P(TradedType, FollowsTheExtension)
{
    const TypeCase &c = GetParam();
    EXPECT_EQ(tradedPictureTypeOf(QLatin1String(c.path)), c.type);
    EXPECT_EQ(opensAsPicture(QLatin1String(c.path)), c.opens);
}

// logo.otbx still counts as OTB because only three letters after the dot are read. photo.jpeg cuts
// to jpe and matches nothing.
INSTANTIATE_TEST_SUITE_P(Paths, TradedType, ::testing::Values(
    TypeCase{"/p/logo.otb", TradedPictureType::Otb, true},
    TypeCase{"/p/LOGO.OTB", TradedPictureType::Otb, true},
    TypeCase{"/p/photo.png", TradedPictureType::Png, true},
    TypeCase{"/p/photo.PnG", TradedPictureType::Png, true},
    TypeCase{"/p/logo.gif", std::nullopt, true},
    TypeCase{"/p/logo.ngg", std::nullopt, true},
    TypeCase{"/p/photo.jpeg", std::nullopt, false},
    TypeCase{"/p/photo.png.bak", std::nullopt, false},
    TypeCase{"/p/logo.otbx", TradedPictureType::Otb, true},
    // Only the file's own name counts, so a name without a dot stays "Not a valid file".
    TypeCase{"/p/my.png/logo", std::nullopt, false}),
    [](const ::testing::TestParamInfo<TypeCase> &row) { return "row" + std::to_string(row.index); });

TEST(PictureFileBytes, OtbIsTheHeaderAndTheRowsOfBits)
{
    const PictureFileBytes otb = pictureFileBytes(kSlope, PictureFileFormat::Otb);
    ASSERT_TRUE(otb.ok());
    // The first four bytes are the header, where 0x48 and 0x0e are the 72 columns and 14 rows. The
    // rest is compared as upper-case hex with the shared fixture string.
    EXPECT_EQ(otb.bytes.left(4).toHex(' '), QByteArray("00 48 0e 01"));
    EXPECT_EQ(otb.bytes.mid(4).toHex().toUpper(), test::kSlopeHex.toLatin1());
    // The fixture was written from the format's definition, not by us.
    EXPECT_EQ(otb.bytes, fileBytes(picturePath("slope.otb")));
}

TEST(PictureFileBytes, NolAndNggAreTheLogoFiles)
{
    const PictureFileBytes ngg = pictureFileBytes(kSlope, PictureFileFormat::Ngg);
    ASSERT_TRUE(ngg.ok());
    EXPECT_EQ(ngg.bytes, fileBytes(picturePath("slope.ngg")));
    const PictureFileBytes nol = pictureFileBytes(kSlope, PictureFileFormat::Nol, QStringLiteral("24001"));
    ASSERT_TRUE(nol.ok());
    // Country 240 (0x00F0) and network 01, 16-bit little-endian.
    EXPECT_EQ(nol.bytes.left(10).toHex(' '), QByteArray("4e 4f 4c 00 01 00 f0 00 01 00"));
    // From byte 20 on, NOL stores each pixel as the character 0 or 1, so the body equals the bits
    // string itself.
    EXPECT_EQ(nol.bytes.mid(20), kSlope.toLatin1());
}

TEST(PictureFileBytes, PngIsAOneBitPictureOfTheSameSize)
{
    for (const QString &bits : {kSlope, kFrame}) {
        const QByteArray png = pictureFileBytes(bits, PictureFileFormat::Png).bytes;
        // PNG IHDR: width and height most significant first, bit depth 1.
        ASSERT_GT(png.size(), 26);
        EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
        // Width 72 is 0x48. Height is size / 72: 1008 / 72 = 14 gives 0e, and kFrame's 2016 / 72 =
        // 28 gives 1c.
        EXPECT_EQ(png.mid(16, 8).toHex(' '), QByteArray("00 00 00 48 00 00 00 ") + QByteArray::number(bits.size() / 72, 16).rightJustified(2, '0'));
        EXPECT_EQ(int(uchar(png[24])), 1);
        QImage image;
        ASSERT_TRUE(image.loadFromData(png, "png"));
        QString read;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                read += qGray(image.pixel(x, y)) < 128 ? u'1' : u'0';
        }
        EXPECT_EQ(read, bits);
    }
}

// title is the heading the refusal message must carry; its text only has to be non-empty.
struct RefusalCase
{
    const char *name;
    QString bits;
    PictureFileFormat format;
    const char *operatorCode;
    PictureSaveRefusal refusal;
    const char *title;
};

class SaveRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(SaveRefusal, NamesWhatIsMissing)
{
    const RefusalCase &c = GetParam();
    const PictureFileBytes file = pictureFileBytes(c.bits, c.format, QLatin1String(c.operatorCode));
    EXPECT_EQ(file.refusal, c.refusal);
    EXPECT_TRUE(file.bytes.isEmpty());
    const PictureSaveMessage message = pictureSaveRefusalMessage(file.refusal, QLatin1String(c.operatorCode));
    EXPECT_EQ(message.title, QLatin1String(c.title));
    EXPECT_FALSE(message.text.isEmpty());
}

// A string with characters other than 0 or 1 counts as no picture. kFrame's 28 rows are too tall
// for either logo format. NOL needs an operator code made of digits, not a name.
INSTANTIATE_TEST_SUITE_P(Cases, SaveRefusal, ::testing::Values(
    RefusalCase{"nothing_loaded", QString(), PictureFileFormat::Png, "", PictureSaveRefusal::NoPicture, "Picture"},
    RefusalCase{"not_picture_bits", QString(1008, u'x'), PictureFileFormat::Otb, "", PictureSaveRefusal::NoPicture, "Picture"},
    RefusalCase{"tall_nol", kFrame, PictureFileFormat::Nol, "24001", PictureSaveRefusal::TooTallForLogo, "Picture"},
    RefusalCase{"tall_ngg", kFrame, PictureFileFormat::Ngg, "", PictureSaveRefusal::TooTallForLogo, "Picture"},
    RefusalCase{"nol_without_operator", kSlope, PictureFileFormat::Nol, "", PictureSaveRefusal::NoOperator, "Operator?"},
    RefusalCase{"nol_of_a_name", kSlope, PictureFileFormat::Nol, "Telia", PictureSaveRefusal::BadOperatorCode, "Operator?"}),
    [](const ::testing::TestParamInfo<RefusalCase> &row) { return std::string(row.param.name); });

struct RoundTripCase
{
    const char *name;
    PictureFileFormat format;
    QString bits;
};

class SavedPicture : public ::testing::TestWithParam<RoundTripCase>
{
};

// Saved and opened again as Choose Picture opens it: the same picture.
TEST_P(SavedPicture, ReopensToTheSameBits)
{
    const RoundTripCase &c = GetParam();
    test::TempFolder folder;
    // The file name takes the suffix the format reports, so reopening follows the same extension
    // rules as Choose Picture.
    const QString path = folder.file(QStringLiteral("saved.") + pictureFileSuffix(c.format));
    const PictureFileBytes file = pictureFileBytes(c.bits, c.format, QStringLiteral("24001"));
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(savePictureFile(path, file.bytes));
    const PictureOpening opened = loadAnyPictureFile(path);
    ASSERT_TRUE(opened.load.loaded()) << opened.reason.toStdString();
    EXPECT_EQ(opened.load.bits, c.bits);
    // The height is recovered from the count of bits: 1008 gives 14 and 2016 gives 28.
    EXPECT_EQ(opened.load.height, c.bits.size() / 72);
}

// png_all_black checks a picture with no white pixel at all.
INSTANTIATE_TEST_SUITE_P(Formats, SavedPicture, ::testing::Values(
    RoundTripCase{"otb_small", PictureFileFormat::Otb, kSlope},
    RoundTripCase{"otb_large", PictureFileFormat::Otb, kFrame},
    RoundTripCase{"nol", PictureFileFormat::Nol, kSlope},
    RoundTripCase{"ngg", PictureFileFormat::Ngg, kSlope},
    RoundTripCase{"png_small", PictureFileFormat::Png, kSlope},
    RoundTripCase{"png_large", PictureFileFormat::Png, kFrame},
    RoundTripCase{"png_all_black", PictureFileFormat::Png, QString(1008, u'1')}),
    [](const ::testing::TestParamInfo<RoundTripCase> &row) { return std::string(row.param.name); });

struct FixtureCase
{
    const char *name;
    const char *file;
    QString bits;
};

class OtherToolsFile : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(OtherToolsFile, OpensWithTheSameBits)
{
    const FixtureCase &c = GetParam();
    // These fixtures were written by other tools, including a 16-bit grey PNG and an 80 × 16 RGBA
    // PNG.
    const PictureOpening opened = loadAnyPictureFile(picturePath(c.file));
    ASSERT_TRUE(opened.load.loaded()) << opened.reason.toStdString();
    EXPECT_EQ(opened.load.bits, c.bits);
}

// The expected RGBA picture pads rows 16 to 27 with white and leaves white the block in rows 0 and
// 1, columns 10 to 19.
INSTANTIATE_TEST_SUITE_P(Fixtures, OtherToolsFile, ::testing::Values(
    FixtureCase{"otb", "slope.otb", kSlope},
    FixtureCase{"grey16_png", "slope_72x14_gray16.png", kSlope},
    // 16 rows make a large picture; columns past 72 are cut, transparent is white.
    FixtureCase{"rgba_png", "slope_80x16_rgba.png",
                bitsWhere(28, [](int x, int y) { return y < 16 && test::slope(x, y) && !(y < 2 && x >= 10 && x < 20); })}),
    [](const ::testing::TestParamInfo<FixtureCase> &row) { return std::string(row.param.name); });

TEST(OpenTradedPicture, AMalformedOtbIsRefusedWithTheReason)
{
    test::TempFolder folder;
    const QByteArray slope = fileBytes(picturePath("slope.otb"));
    // The slope file is 4 header bytes plus 72 × 14 / 8 = 126 bytes of rows, 130 in all. So 60
    // bytes is cut short, and 133 bytes has 3 too many.
    folder.write(QStringLiteral("cut.otb"), slope.left(60));
    folder.write(QStringLiteral("long.otb"), slope + QByteArray(3, '\0'));
    // Width 0x50 is 80 columns, past 72, followed by 80 × 14 / 8 = 140 bytes of rows, so only the
    // width is out of range.
    folder.write(QStringLiteral("wide.otb"), QByteArray::fromHex("00500e01") + QByteArray(140, '\0'));
    folder.write(QStringLiteral("empty.otb"), QByteArray());
    // missing.otb is never written; a missing file must give the same Unreadable status and a
    // reason.
    for (const char *name : {"cut.otb", "long.otb", "wide.otb", "empty.otb", "missing.otb"}) {
        SCOPED_TRACE(name);
        const PictureOpening opened = loadAnyPictureFile(folder.file(QLatin1String(name)));
        EXPECT_EQ(opened.load.status, PictureLoadStatus::Unreadable);
        EXPECT_FALSE(opened.reason.isEmpty());
    }
}

TEST(OpenTradedPicture, APngThatDoesNotDecodeIsUnreadable)
{
    test::TempFolder folder;
    const QByteArray png = fileBytes(picturePath("slope_72x14_gray16.png"));
    folder.write(QStringLiteral("cut.png"), png.left(60));
    // noise.png has no PNG signature at all, and signature.png holds only the eight signature
    // bytes.
    folder.write(QStringLiteral("noise.png"), QByteArray(300, '\x5a'));
    folder.write(QStringLiteral("signature.png"), png.left(8));
    for (const char *name : {"cut.png", "noise.png", "signature.png", "missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(loadAnyPictureFile(folder.file(QLatin1String(name))).load.status, PictureLoadStatus::Unreadable);
    }
}

// Qt decodes a PNG whole: one whose header says it would pass the memory
// an import may take is refused at once, with what it would need.
TEST(OpenTradedPicture, APngTooLargeToDecodeIsRefusedFromItsHeader)
{
    const QString path = picturePath("huge_header.png");
    // Refused from its header, this file is not treated as slow, since nothing gets decoded.
    EXPECT_FALSE(isSlowAnyPictureLoad(path));
    const PictureLoad load = loadAnyPictureFile(path).load;
    EXPECT_EQ(load.status, PictureLoadStatus::TooLarge);
    // 40000 × 40000 pixels at 4 bytes each is 6,400,000,000 bytes; the qint64 factor keeps the
    // product from overflowing int.
    EXPECT_EQ(load.neededBytes, qint64(40000) * 40000 * 4);

    // A header whose sides pass 2^31 (no valid PNG has them) is refused the
    // same way; the product of the sides does not overflow on the way.
    QByteArray forged = fileBytes(path);
    // Bytes 16 to 23 are the IHDR width and height, so both sides are overwritten.
    forged.replace(16, 8, QByteArray("\xD6\xD6\xD6\xD6\xD6\xD6\xD6\xD6", 8));
    test::TempFolder folder;
    folder.write(QStringLiteral("forged.png"), forged);
    const QString forgedPath = folder.file(QStringLiteral("forged.png"));
    EXPECT_FALSE(isSlowAnyPictureLoad(forgedPath));
    const PictureLoad huge = loadAnyPictureFile(forgedPath).load;
    EXPECT_EQ(huge.status, PictureLoadStatus::TooLarge);
    EXPECT_GT(huge.neededBytes, kImageAllocationLimitBytes);
}

TEST(OpenTradedPicture, ALargePngIsReadOffTheWindowsThreadAndGivesItsCorner)
{
    // 2000 x 1000: two million pixels, 8 MB to decode.
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Black dots fall in every third column of row 27, the last row of a 28-row picture. Only the
    // 72 × 28 top-left corner is kept, giving x % 3 == 0 for x below 72.
    for (int x = 0; x < 2000; x += 3)
        image.setPixel(x, 27, qRgb(0, 0, 0));
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("big.png"));
    ASSERT_TRUE(image.save(path, "png"));
    // Two million pixels make this load slow, unlike the header-refused file above.
    EXPECT_TRUE(isSlowAnyPictureLoad(path));
    const PictureLoad load = loadAnyPictureFile(path).load;
    ASSERT_TRUE(load.loaded());
    EXPECT_EQ(load.bits, bitsWhere(28, [](int x, int y) { return y == 27 && x % 3 == 0; }));

    // A flag already set before loading makes the same load end as Cancelled.
    CancelFlag cancel(true);
    EXPECT_EQ(loadAnyPictureFile(path, &cancel).load.status, PictureLoadStatus::Cancelled);
}

TEST(OpenTradedPicture, APngNamedFileOfAnotherFormatIsReadByWhatItHolds)
{
    test::TempFolder folder;
    // GIF bytes under a .png name must load to the same bits as the GIF read under its own name.
    folder.write(QStringLiteral("really_a.png"), fileBytes(picturePath("diagonals_80x14.gif")));
    const PictureLoad load = loadAnyPictureFile(folder.file(QStringLiteral("really_a.png"))).load;
    ASSERT_TRUE(load.loaded());
    EXPECT_EQ(load.bits, loadAnyPictureFile(picturePath("diagonals_80x14.gif")).load.bits);
}

// gammu, an independent reader and writer of logo files.
QString gammuProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("gammu"));
}

bool runGammu(const QStringList &arguments)
{
    QProcess gammu;
    gammu.start(gammuProgram(), arguments);
    // Succeeds only when gammu ends within 30 seconds, by a normal exit, with exit code 0. A
    // process that fails to start makes waitForFinished return false.
    return gammu.waitForFinished(30000) && gammu.exitStatus() == QProcess::NormalExit && gammu.exitCode() == 0;
}

// gammu writes NOL and NGG files, and writes a WBMP with its OTA bitmap
// writer: rows of bits, 1 black, behind a WAP bitmap header. Each opens here
// with gammu's picture, the rows of the WBMP behind an OTB header.
TEST(OpenTradedPicture, FilesGammuWritesOpenWithTheSameBits)
{
    if (gammuProgram().isEmpty())
        GTEST_SKIP() << "gammu is not installed";
    // Stripes three columns wide that flip on each row, so any slip of a row or column changes the
    // bits.
    const QString checker = bitsWhere(14, [](int x, int y) { return (x / 3 + y) % 2 == 0; });
    test::TempFolder folder;
    const QString source = folder.file(QStringLiteral("source.ngg"));
    // The source is written by this code, so gammu's copies test how it reads and rewrites these
    // files rather than a fixture.
    ASSERT_TRUE(savePictureFile(source, *nggFileBytes(checker)));
    const QString nol = folder.file(QStringLiteral("gammu.nol"));
    const QString ngg = folder.file(QStringLiteral("gammu.ngg"));
    const QString wbmp = folder.file(QStringLiteral("gammu.wbmp"));
    ASSERT_TRUE(runGammu({QStringLiteral("copybitmap"), source, nol, QStringLiteral("OPERATOR")}));
    ASSERT_TRUE(runGammu({QStringLiteral("copybitmap"), source, ngg}));
    ASSERT_TRUE(runGammu({QStringLiteral("copybitmap"), source, wbmp}));
    EXPECT_EQ(loadAnyPictureFile(nol).load.bits, checker);
    EXPECT_EQ(loadAnyPictureFile(ngg).load.bits, checker);

    // WAP bitmap header: type 0, fixed header 0, width, height.
    const QByteArray wbmpBytes = fileBytes(wbmp);
    ASSERT_EQ(wbmpBytes.left(4).toHex(' '), QByteArray("00 00 48 0e"));
    // The four WBMP header bytes are replaced by an OTB header of the same 72 × 14 size; the rows
    // stay as gammu wrote them.
    folder.write(QStringLiteral("gammu.otb"), QByteArray::fromHex("00480e01") + wbmpBytes.mid(4));
    EXPECT_EQ(loadAnyPictureFile(folder.file(QStringLiteral("gammu.otb"))).load.bits, checker);
}

// And the other way: gammu reads the NOL and NGG files saved here. (Its WBMP
// reader takes 1 as white, as WAP bitmaps have it, so it cannot stand in for
// an OTB reader.)
TEST(PictureFileBytes, GammuReadsTheSavedLogoFiles)
{
    if (gammuProgram().isEmpty())
        GTEST_SKIP() << "gammu is not installed";
    // A diagonal pattern: pixels where x + 2y is a multiple of 5, such as (5, 0) and (1, 2).
    const QString checker = bitsWhere(14, [](int x, int y) { return (x + 2 * y) % 5 == 0; });
    test::TempFolder folder;
    const QString nol = folder.file(QStringLiteral("saved.nol"));
    const QString ngg = folder.file(QStringLiteral("saved.ngg"));
    // Operator code 24001 is given for NOL; the NGG call gets none.
    ASSERT_TRUE(savePictureFile(nol, pictureFileBytes(checker, PictureFileFormat::Nol, QStringLiteral("24001")).bytes));
    ASSERT_TRUE(savePictureFile(ngg, pictureFileBytes(checker, PictureFileFormat::Ngg).bytes));
    for (const QString &path : {nol, ngg}) {
        SCOPED_TRACE(path.toStdString());
        // gammu's copy as a Windows bitmap, read by the BMP reader.
        const QString copy = folder.file(QStringLiteral("copy.bmp"));
        ASSERT_TRUE(runGammu({QStringLiteral("copybitmap"), path, copy}));
        // The BMP copy must read back as the original bits, showing gammu took the saved logo as
        // written.
        EXPECT_EQ(loadAnyPictureFile(copy).load.bits, checker);
    }
}

} // namespace
