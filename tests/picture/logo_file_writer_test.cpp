#include "picture/logo_file.h"
#include "picture/logo_file_writer.h"
#include "picture/otb_file.h"
#include "picture_test_util.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace pelmora;
using test::bitsWhere;
using test::picturePath;

namespace {

const QString kSlope = bitsWhere(14, test::slope);

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LogoFileWriter, NggIsTheHeaderOfWordsAndOneCharacterAPixel)
{
    const std::optional<QByteArray> ngg = nggFileBytes(kSlope);
    ASSERT_TRUE(ngg);
    EXPECT_EQ(ngg->left(16).toHex(' '), QByteArray("4e 47 47 00 01 00 48 00 0e 00 01 00 01 00 00 00"));
    EXPECT_EQ(ngg->mid(16), kSlope.toLatin1());
    // The fixture slope.ngg was laid out by hand the same way.
    EXPECT_EQ(*ngg, fileBytes(picturePath("slope.ngg")));
}

struct NolHeaderCase
{
    const char *name;
    const char *operatorCode;
    QByteArray codeWords; // country and network code, 16-bit little-endian
};

class NolHeader : public ::testing::TestWithParam<NolHeaderCase>
{
};

TEST_P(NolHeader, CarriesTheCountryAndNetworkCode)
{
    const std::optional<QByteArray> nol = nolFileBytes(kSlope, QLatin1String(GetParam().operatorCode));
    ASSERT_TRUE(nol);
    ASSERT_EQ(nol->size(), 20 + 1008);
    EXPECT_EQ(nol->left(6), QByteArray("NOL\0\1\0", 6));
    EXPECT_EQ(nol->mid(6, 4).toHex(' '), GetParam().codeWords.toHex(' '));
    EXPECT_EQ(nol->mid(10, 10).toHex(' '), QByteArray("48 00 0e 00 01 00 01 00 00 00"));
    EXPECT_EQ(nol->mid(20), kSlope.toLatin1());
}

INSTANTIATE_TEST_SUITE_P(Codes, NolHeader, ::testing::Values(
    NolHeaderCase{"country_240_network_01", "24001", QByteArray::fromHex("F0000100")},
    NolHeaderCase{"three_digit_network", "310260", QByteArray::fromHex("36010401")},   // 0x136, 0x104
    NolHeaderCase{"network_72", "50572", QByteArray::fromHex("F9014800")},             // 0x1F9, 0x48
    NolHeaderCase{"leading_zero_network", "262007", QByteArray::fromHex("06010700")}), // 0x106, 7
    [](const ::testing::TestParamInfo<NolHeaderCase> &row) { return std::string(row.param.name); });

struct PictureCase
{
    const char *name;
    QString bits;
    const char *operatorCode;
};

const PictureCase kPictures[] = {
    {"slope", kSlope, "24001"},
    {"all_black", QString(1008, u'1'), "310260"},
    {"all_white", QString(1008, u'0'), "23415"},
    {"checker", bitsWhere(14, [](int x, int y) { return (x + y) % 2 == 0; }), "50572"},
    // A network code of 14, the picture's height, next to the header's own words.
    {"network_14", bitsWhere(14, [](int x, int) { return x % 9 == 0; }), "72014"},
};

class LogoFileRoundTrip : public ::testing::TestWithParam<PictureCase>
{
};

// Saved here, opened by the program's own logo file reader.
TEST_P(LogoFileRoundTrip, OpensWithTheSameBits)
{
    const PictureCase &c = GetParam();
    test::TempFolder folder;
    const QString nol = folder.file(QStringLiteral("logo.nol"));
    const QString ngg = folder.file(QStringLiteral("logo.ngg"));
    ASSERT_TRUE(savePictureFile(nol, *nolFileBytes(c.bits, QLatin1String(c.operatorCode))));
    ASSERT_TRUE(savePictureFile(ngg, *nggFileBytes(c.bits)));
    EXPECT_EQ(pictureBitsFromLogoFile(fileBytes(nol)), c.bits);
    EXPECT_EQ(pictureBitsFromLogoFile(fileBytes(ngg)), c.bits);
}

INSTANTIATE_TEST_SUITE_P(Pictures, LogoFileRoundTrip, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase> &row) { return std::string(row.param.name); });

TEST(LogoFileWriter, RefusesBitsAndCodesItCannotStore)
{
    EXPECT_FALSE(nggFileBytes(QString(1007, u'0')));
    EXPECT_FALSE(nggFileBytes(QString(2016, u'0')));
    EXPECT_FALSE(nggFileBytes(QString(1008, u'0').replace(5, 1, u'2')));
    EXPECT_FALSE(nolFileBytes(QString(1007, u'0'), QStringLiteral("24001")));
    for (const char *code : {"", "2400", "2400A", "2400123", "24 01"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(nolFileBytes(kSlope, QLatin1String(code)));
    }
}

TEST(LogoFileWriter, SaveFailsInAFolderThatDoesNotExist)
{
    test::TempFolder folder;
    EXPECT_FALSE(savePictureFile(folder.file(QStringLiteral("none/logo.nol")), QByteArray("x")));
}

// gammu, an independent reader of logo files, works offline on files.
QString gammuProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("gammu"));
}

// gammu's standard output, or nothing when it fails.
std::optional<QString> runGammu(const QStringList &arguments)
{
    QProcess gammu;
    gammu.start(gammuProgram(), arguments);
    if (!gammu.waitForFinished(30000) || gammu.exitStatus() != QProcess::NormalExit || gammu.exitCode() != 0)
        return std::nullopt;
    return QString::fromLatin1(gammu.readAllStandardOutput());
}

// The picture gammu prints: after "width 72, height 14", a row of "#" and
// " " for each pixel row.
QString bitsOfGammusPrint(const QString &output)
{
    const QStringList lines = output.split(u'\n');
    qsizetype first = 0;
    while (first < lines.size() && !lines[first].contains(QLatin1String("width 72, height 14")))
        ++first;
    QString bits;
    for (qsizetype y = first + 1; y < first + 15 && y < lines.size(); ++y) {
        const QString row = lines[y].leftJustified(72, u' ');
        for (const QChar c : row)
            bits += c == u'#' ? u'1' : u'0';
    }
    return bits;
}

class LogoFileInGammu : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(LogoFileInGammu, ReadsTheSamePictureAndNetwork)
{
    if (gammuProgram().isEmpty())
        GTEST_SKIP() << "gammu is not installed";
    const PictureCase &c = GetParam();
    test::TempFolder folder;
    const QString nol = folder.file(QStringLiteral("logo.nol"));
    const QString ngg = folder.file(QStringLiteral("logo.ngg"));
    ASSERT_TRUE(savePictureFile(nol, *nolFileBytes(c.bits, QLatin1String(c.operatorCode))));
    ASSERT_TRUE(savePictureFile(ngg, *nggFileBytes(c.bits)));

    for (const QString &path : {nol, ngg}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<QString> printed = runGammu({QStringLiteral("copybitmap"), path});
        ASSERT_TRUE(printed);
        EXPECT_EQ(bitsOfGammusPrint(*printed), c.bits);
    }

    // gammu keeps an operator logo's network when it copies the file; its
    // copy holds the code as gammu read it.
    const QString copy = folder.file(QStringLiteral("copy.nol"));
    ASSERT_TRUE(runGammu({QStringLiteral("copybitmap"), nol, copy, QStringLiteral("OPERATOR")}));
    EXPECT_EQ(fileBytes(copy).mid(6, 4).toHex(), nolFileBytes(c.bits, QLatin1String(c.operatorCode))->mid(6, 4).toHex());

    // Its WBMP copy holds the pixels as an OTA bitmap does: rows of bits,
    // most significant first, 1 black.
    const QString wbmp = folder.file(QStringLiteral("copy.wbmp"));
    ASSERT_TRUE(runGammu({QStringLiteral("copybitmap"), ngg, wbmp}));
    EXPECT_EQ(fileBytes(wbmp).mid(4).toHex(), writeOtb(c.bits).mid(4).toHex());
}

// gammu reads a network code only from the low octet of its word, so the
// three-digit network codes are left out here.
INSTANTIATE_TEST_SUITE_P(Pictures, LogoFileInGammu,
                         ::testing::Values(kPictures[0], kPictures[2], kPictures[3], kPictures[4]),
                         [](const ::testing::TestParamInfo<PictureCase> &row) { return std::string(row.param.name); });

} // namespace
