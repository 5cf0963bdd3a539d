#include "picture/logo_file.h"
#include "picture_test_util.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace pelmora;
using test::bitsWhere;
using test::picturePath;

namespace {

const QString kSlope = bitsWhere(14, test::slope);

QByteArray slopePixels()
{
    return kSlope.toLatin1();
}

// Header words as a logo file stores them: 16-bit little-endian.
const QByteArray kMarkerWords("\x48\x00\x0E\x00\x01\x00\x01\x00", 8);

TEST(LogoFile, StandardNolAndNggGiveTheSamePicture)
{
    // slope.nol and slope.ngg hold a zero header byte after the marker;
    // slope_marked.NOL holds "S" there.
    EXPECT_EQ(readNolFile(picturePath("slope.nol")), kSlope);
    EXPECT_EQ(readNggFile(picturePath("slope.ngg")), kSlope);
    EXPECT_EQ(readNolFile(picturePath("slope_marked.NOL")), kSlope);
}

TEST(LogoFile, AFileThatCannotBeOpenedGivesNothing)
{
    EXPECT_FALSE(readNolFile(picturePath("no_such.nol")));
    EXPECT_FALSE(readNggFile(picturePath("no_such.ngg")));
}

struct LogoCase
{
    const char *name;
    QByteArray bytes;
    QString bits;
};

class LogoFileBytesTest : public ::testing::TestWithParam<LogoCase>
{
};

TEST_P(LogoFileBytesTest, ReadsPixelCharacters)
{
    const LogoCase &c = GetParam();
    test::TempFolder folder;
    folder.write(QStringLiteral("logo.ngg"), c.bytes);
    EXPECT_EQ(readNggFile(folder.file(QStringLiteral("logo.ngg"))), c.bits);
    EXPECT_EQ(pictureBitsFromLogoFile(c.bytes), c.bits);
}

QString withPrefix(const char *prefix)
{
    return QString::fromLatin1(prefix).leftJustified(1008, u'0');
}

INSTANTIATE_TEST_SUITE_P(Variants, LogoFileBytesTest, ::testing::Values(
    LogoCase{"zero_header_byte", QByteArray("NGG\0\1\0", 6) + kMarkerWords + QByteArray(2, '\0') + slopePixels(), kSlope},
    LogoCase{"letter_header_byte", QByteArray("NGG\0\1\0", 6) + kMarkerWords + "S" + slopePixels(), kSlope},
    // No marker (a 72 x 28 file, say): the pixels start at the fifth character.
    LogoCase{"no_marker", QByteArray("NGG\0\1\0\x48\0\x1C\0\1\0\1\0\0\0", 16) + "1101",
             withPrefix("00001101")}, // without zeros: "NGG" 01 48 1C 01 01 "1101"; 48 on
    LogoCase{"short", QByteArray("NGG\0\1\0", 6) + kMarkerWords + "111", withPrefix("111")},
    LogoCase{"digits_and_letters", QByteArray("NGG\0\1\0", 6) + kMarkerWords + "0123456789aZ -1",
             withPrefix("011111111100001")},
    LogoCase{"empty", QByteArray(), QString(1008, u'0')}),
    [](const ::testing::TestParamInfo<LogoCase> &row) { return std::string(row.param.name); });

TEST(LogoFile, ReadsOnlyTheFirst1201Bytes)
{
    // 1190 header bytes and the marker's words fill 1198 bytes; 3 pixels remain.
    const QByteArray bytes = QByteArray(1190, 'x') + kMarkerWords + QByteArray(1008, '1');
    EXPECT_EQ(pictureBitsFromLogoFile(bytes), withPrefix("111"));
}

} // namespace
