/*
 * Tests codec::decodeTextFile and the Windows-1252 helpers on std::string input against a table of
 * byte sequences. Where Qt has a windows-1252 codec, each result is also compared with what Qt
 * makes of the same bytes. A file decodes as UTF-8 only when every byte of it is well-formed
 * UTF-8; a single bad or cut-short sequence anywhere makes the whole file Windows-1252, one
 * character per byte. A leading byte order mark is dropped, and any later one is kept. The form of
 * decodeTextFile that writes into a caller's buffer must fit in as many units as the file has
 * bytes.
 */
#include "base/text_decoding.h"

#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace pelmora;

namespace {

// What Qt makes of a file: UTF-8 through the stateless decoder when it
// reports no error, else Windows-1252 through Qt's own code page (ICU),
// which shares no code with the decoder under test.
std::optional<std::u16string> qtDecoding(const std::string &bytes)
{
    // The size is given explicitly so that embedded NUL bytes, as in the NulByte row, are not cut
    // off.
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // With Stateless, a sequence cut short at the end of the data counts as an error instead of
    // being held for a later call. So after the one decode call, hasError covers the whole file.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text.toStdU16String();
    QStringDecoder windows1252("windows-1252");
    if (!windows1252.isValid())
        return std::nullopt; // Qt built without ICU
    const QString fallback = windows1252.decode(data);
    return fallback.toStdU16String();
}

// One table row: a label for the test name, the file's bytes, and the UTF-16 text they must decode
// to.
struct DecodingCase
{
    const char *name;
    std::string bytes;
    std::u16string expected;
};

void PrintTo(const DecodingCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextDecoding : public ::testing::TestWithParam<DecodingCase>
{
};

TEST_P(TextDecoding, DecodesAsQtDoes)
{
    const DecodingCase &c = GetParam();
    const std::u16string decoded = codec::decodeTextFile(c.bytes);
    EXPECT_EQ(decoded, c.expected);
    // Without Qt's windows-1252 codec there is no reference, and only the table's expected text is
    // checked.
    if (const std::optional<std::u16string> qt = qtDecoding(c.bytes)) {
        EXPECT_EQ(decoded, *qt);
    }
}

TEST_P(TextDecoding, DecodesIntoABufferOfTheFileSize)
{
    const DecodingCase &c = GetParam();
    // One spare unit past the file's size must stay untouched.
    std::u16string buffer(c.bytes.size() + 1, u'#');
    const std::size_t length = codec::decodeTextFile(c.bytes, buffer.data());
    // Decoding never needs more units than bytes. ASCII takes one unit per byte, a two- or
    // three-byte UTF-8 sequence takes one, a four-byte sequence takes a surrogate pair of two, and
    // Windows-1252 takes exactly one per byte.
    ASSERT_LE(length, c.bytes.size());
    EXPECT_EQ(buffer.substr(0, length), c.expected);
    // The spare unit must still hold '#', so a caller may size the output by the input.
    EXPECT_EQ(buffer.back(), u'#');
}

// Well-formed UTF-8 after Unicode 15, table 3-7; anything else is read as
// Windows-1252, byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextDecoding,
    ::testing::Values(
        DecodingCase{"Empty", "", u""},
        DecodingCase{"Ascii", "Contact 000123 | 46 70 1234567", u"Contact 000123 | 46 70 1234567"},
        DecodingCase{"NulByte", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        DecodingCase{"TwoByte", "J\xC3\xB6rg", u"J\u00F6rg"},
        DecodingCase{"TwoByteAfterLongAscii", "0123456789abcdef\xC3\xA9", u"0123456789abcdef\u00E9"},
        DecodingCase{"ThreeByte", "\xE2\x82\xAC 5", u"\u20AC 5"},
        DecodingCase{"LastBeforeSurrogates", "\xED\x9F\xBF", u"\uD7FF"},
        DecodingCase{"FourByte", "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
        DecodingCase{"LargestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        DecodingCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFok", u"ok"},
        DecodingCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", u""},
        DecodingCase{"SecondByteOrderMarkKept", "\xEF\xBB\xBF\xEF\xBB\xBFok", u"\uFEFFok"},
        DecodingCase{"ByteOrderMarkAfterTextKept", "a\xEF\xBB\xBF", u"a\uFEFF"},
        DecodingCase{"NoncharacterFFFE", "\xEF\xBF\xBE", u"\uFFFE"},
        DecodingCase{"NoncharacterFFFF", "\xEF\xBF\xBF", u"\uFFFF"},
        DecodingCase{"NoncharacterFDD0", "\xEF\xB7\x90", u"\uFDD0"},
        DecodingCase{"Noncharacter10FFFE", "\xF4\x8F\xBF\xBE", u"\U0010FFFE"},
        DecodingCase{"OverlongTwoByteC0", "\xC0\xAF", u"\u00C0\u00AF"},
        DecodingCase{"OverlongTwoByteC1", "\xC1\xBF", u"\u00C1\u00BF"},
        DecodingCase{"OverlongThreeByte", "\xE0\x80\xAF", u"\u00E0\u20AC\u00AF"},
        DecodingCase{"OverlongFourByte", "\xF0\x8F\xBF\xBF", u"\u00F0\u008F\u00BF\u00BF"},
        DecodingCase{"HighSurrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
        DecodingCase{"LowSurrogate", "\xED\xBF\xBF", u"\u00ED\u00BF\u00BF"},
        DecodingCase{"PastLargestCodePoint", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
        DecodingCase{"LeadF5", "\xF5\x80\x80\x80", u"\u00F5\u20AC\u20AC\u20AC"},
        DecodingCase{"FiveByteLead", "\xF8\x88\x80\x80\x80", u"\u00F8\u02C6\u20AC\u20AC\u20AC"},
        DecodingCase{"ByteFF", "a\xFF", u"a\u00FF"},
        DecodingCase{"StrayContinuation", "ab\x80", u"ab\u20AC"},
        DecodingCase{"StrayContinuationAfterLongAscii", "01234567\x80", u"01234567\u20AC"},
        DecodingCase{"ContinuationMissing", "\xC3(", u"\u00C3("},
        DecodingCase{"ThreeByteCutShortAtEnd", "price \xE2\x82", u"price \u00E2\u201A"},
        DecodingCase{"FourByteCutShortAtEnd", "\xF0\x9F\x8E", u"\u00F0\u0178\u017D"},
        DecodingCase{"ValidThenInvalid", "\xC3\xB6\xF6", u"\u00C3\u00B6\u00F6"},
        DecodingCase{"Latin1Letter", "J\xF6rg", u"J\u00F6rg"},
        DecodingCase{"Windows1252Specials", "\x80\x8A\x99\x9F", u"\u20AC\u0160\u2122\u0178"},
        DecodingCase{"UnassignedBytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"}),
    [](const ::testing::TestParamInfo<DecodingCase> &row) { return std::string(row.param.name); });

// windows1252Char maps the five unassigned bytes to the control characters of the same value, as
// the UnassignedBytes row shows. windows1252Byte does not map those back and gives '?' instead;
// every other byte comes back as itself.
TEST(Windows1252, EveryByteReadsBackExceptTheUnassignedFive)
{
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(codec::windows1252Byte(codec::windows1252Char(b)), unassigned ? '?' : b) << "byte " << byte;
    }
}

TEST(Windows1252, SpecialsAndCharactersItLacks)
{
    EXPECT_EQ(codec::windows1252Char(0x80), u'\u20AC');
    EXPECT_EQ(codec::windows1252Char(0x9F), u'\u0178');
    EXPECT_EQ(codec::windows1252Char(0xE9), u'\u00E9');
    EXPECT_EQ(codec::windows1252Byte(u'\u20AC'), 0x80);
    EXPECT_EQ(codec::windows1252Byte(u'\u2122'), 0x99);
    // Any unit outside the code page becomes '?', whether it is a letter with no byte, as here, or
    // half of a surrogate pair, as below.
    EXPECT_EQ(codec::windows1252Byte(u'\u03A9'), '?');
    EXPECT_EQ(codec::windows1252Byte(u'\u0100'), '?');
    EXPECT_EQ(codec::windows1252Byte(char16_t{0xD83C}), '?');
}

TEST(Windows1252, FromBytesMatchesQtsCodePage)
{
    // All 256 bytes in order. One unit per byte is asserted before the skip, so that check holds
    // even where Qt lacks the codec.
    std::string all;
    for (unsigned byte = 0; byte <= 0xFF; ++byte)
        all.push_back(static_cast<char>(byte));
    const std::u16string text = codec::fromWindows1252(all);
    ASSERT_EQ(text.size(), all.size());
    QStringDecoder windows1252("windows-1252");
    if (!windows1252.isValid())
        GTEST_SKIP() << "Qt built without ICU";
    const QString qt = windows1252.decode(QByteArray(all.data(), static_cast<qsizetype>(all.size())));
    EXPECT_EQ(text, qt.toStdU16String());
}

} // namespace
