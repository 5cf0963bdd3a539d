#include "base/text_codec.h"
#include "base/text_file.h"
#include "support/temp_folder.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(TextCodec, Windows1252BothWays)
{
    EXPECT_EQ(codec::fromWindows1252(QByteArray("\x80\xe9\x9f\x81", 4)), QString::fromUtf8("€éŸ\u0081"));
    EXPECT_EQ(codec::toWindows1252(QString::fromUtf8("€é Ÿ")), QByteArray("\x80\xe9\x20\x9f"));
    EXPECT_EQ(codec::toWindows1252(QString::fromUtf8("Ω日")), QByteArray("??"));
}

TEST(TextCodec, FilesAreUtf8OrElseWindows1252)
{
    EXPECT_EQ(codec::decodeTextFile(QByteArray("J\xc3\xb6rg")), QString::fromUtf8("Jörg"));
    EXPECT_EQ(codec::decodeTextFile(QByteArray("J\xf6rg")), QString::fromUtf8("Jörg"));
}

struct DecodeCase
{
    const char *name;
    QByteArray bytes;
    const char *expectedUtf8;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextFileDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

// A file that is not valid UTF-8 from its first byte to its last is
// Windows-1252 from its first byte to its last: no character goes missing.
TEST_P(TextFileDecoding, KeepsEveryCharacter)
{
    EXPECT_EQ(codec::decodeTextFile(GetParam().bytes), QString::fromUtf8(GetParam().expectedUtf8));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileDecoding,
    ::testing::Values(
        DecodeCase{"NonAsciiLastByte", QByteArray("Andr\xe9"), "Andr\u00e9"},
        DecodeCase{"NonAsciiLastByteOfASetting", QByteArray("Sendernumber=Jos\xe9"), "Sendernumber=Jos\u00e9"},
        DecodeCase{"OnlyByteF4", QByteArray("\xf4"), "\u00f4"},
        DecodeCase{"TruncatedThreeByteSequence", QByteArray("price \xe2\x82"), "price \u00e2\u201a"},
        DecodeCase{"TruncatedSequenceThenAscii", QByteArray("\xc3 ok"), "\u00c3 ok"},
        DecodeCase{"ValidUtf8", QByteArray("Andr\xc3\xa9 \xe2\x82\xac"), "Andr\u00e9 \u20ac"},
        DecodeCase{"ValidUtf8WithByteOrderMark", QByteArray("\xef\xbb\xbfJ\xc3\xb6rg"), "J\u00f6rg"},
        DecodeCase{"Ascii", QByteArray("plain"), "plain"},
        DecodeCase{"Empty", QByteArray(), ""}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(TextFile, LinesAndAtomicCrLfWrites)
{
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\nc\rd\r\n")),
              QStringList({QStringLiteral("a"), QString(), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    test::TempFolder folder;
    ASSERT_TRUE(writeTextFileAtomically(folder.file(QStringLiteral("x.dat")),
                                        {QStringLiteral("Åsa | 46 8 1234567"), QString()}));
    EXPECT_EQ(folder.read(QStringLiteral("x.dat")), QByteArray("\xc3\x85sa | 46 8 1234567\r\n\r\n"));
    EXPECT_FALSE(writeTextFileAtomically(folder.file(QStringLiteral("missing/x.dat")), {QStringLiteral("a")}));
}

struct SplitCase {
    const char *name;
    const char16_t *text;
    QStringList lines;
};

class SplitLines : public ::testing::TestWithParam<SplitCase>
{
};

// Every line ends at CR LF, LF or a lone CR; a last line without an end is
// kept, an empty one after the last end is not.
TEST_P(SplitLines, SplitsAtEveryLineEnd)
{
    EXPECT_EQ(splitLines(QString::fromUtf16(GetParam().text)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, SplitLines,
    ::testing::Values(SplitCase{"Empty", u"", {}},
                      SplitCase{"OnlyCrLf", u"\r\n", {QString()}},
                      SplitCase{"LastLineWithoutEnd", u"Anna\r\nBo", {QStringLiteral("Anna"), QStringLiteral("Bo")}},
                      SplitCase{"LoneCrAtTheEnd", u"Anna\r", {QStringLiteral("Anna")}},
                      SplitCase{"LfCrIsTwoEnds", u"a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
                      SplitCase{"NoEndAtAll", u"Åsa | 46 8 1234567", {QStringLiteral("Åsa | 46 8 1234567")}},
                      // Lines longer than the eight characters looked at in
                      // one step, a CR LF across two such steps, a lone CR last.
                      SplitCase{"LongLines", u"abcdefg\r\nhijklmnopqrstu\nvwxyz0123456789abc\r\r\n0123456789abcdefg",
                                {QStringLiteral("abcdefg"), QStringLiteral("hijklmnopqrstu"),
                                 QStringLiteral("vwxyz0123456789abc"), QString(), QStringLiteral("0123456789abcdefg")}}),
    [](const auto &row) { return std::string(row.param.name); });

// A file of the limit is read; one byte more and nothing of it is kept.
TEST(TextFile, ReadsUpToTheLimitAndRefusesMore)
{
    test::TempFolder folder;
    folder.write(QStringLiteral("eight.txt"), "12345678");
    folder.write(QStringLiteral("nine.txt"), "123456789");
    const TextFileContents eight = readTextFileLimited(folder.file(QStringLiteral("eight.txt")), 8);
    EXPECT_EQ(eight.status, TextFileStatus::Read);
    EXPECT_EQ(eight.text, QStringLiteral("12345678"));
    const TextFileContents nine = readTextFileLimited(folder.file(QStringLiteral("nine.txt")), 8);
    EXPECT_EQ(nine.status, TextFileStatus::TooLarge);
    EXPECT_TRUE(nine.text.isEmpty());
    EXPECT_EQ(readTextFileLimited(folder.file(QStringLiteral("none.txt")), 8).status, TextFileStatus::Unreadable);
    EXPECT_EQ(readTextFileLimited(folder.path(), 8).status, TextFileStatus::Unreadable); // a folder

    // Data files share one limit.
    folder.write(QStringLiteral("big.dat"), QByteArray(kMaxDataFileBytes + 1, 'x'));
    EXPECT_FALSE(readTextFile(folder.file(QStringLiteral("big.dat"))).has_value());
    bool ok = true;
    EXPECT_TRUE(readTextFileLines(folder.file(QStringLiteral("big.dat")), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// A device of unknown size (a pipe, standard input) is counted as it is read.
TEST(TextFile, DeviceIsReadNoFurtherThanOneBytePastTheLimit)
{
    QBuffer small;
    small.setData("Andr\xe9");
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    const TextFileContents read = readTextLimited(small, 5);
    EXPECT_EQ(read.status, TextFileStatus::Read);
    EXPECT_EQ(read.text, QString::fromUtf8("Andr\u00e9"));

    QBuffer large;
    large.setData(QByteArray(100, 'x'));
    ASSERT_TRUE(large.open(QIODevice::ReadOnly));
    EXPECT_EQ(readTextLimited(large, 10).status, TextFileStatus::TooLarge);
    EXPECT_EQ(large.pos(), 11);
}

} // namespace
