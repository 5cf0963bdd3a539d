/*
 * Checks how picture messages are encoded in hex. pictureMessageBody turns a bit string and an
 * optional text into one hex body, and splitPictureMessageBody cuts that body into three parts.
 * pictureMessageField puts a header in front of each part, carrying a shared reference and the
 * part number. The header, the reference draw, request building, CR LF handling and the
 * 120-character limit are also tested separately. Expected strings are built from kSevenWhiteRows
 * and test::kSlopeHex, so a 14-row picture is checked as centred in 28 rows.
 */
#include "picture/picture_message.h"
#include "picture_test_util.h"

#include "service/service_config.h"
#include "base/settings_state.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// Seven rows of 72 white pixels at four pixels per hex digit: 7 x 18 = 126 zeros.
const QString kSevenWhiteRows(7 * 18, u'0');

// The slope picture centred in 72 x 28, in hex.
QString centredSlopeHex()
{
    return kSevenWhiteRows + test::kSlopeHex + kSevenWhiteRows;
}

TEST(PictureMessage, BodyWithoutText)
{
    // Without text, 30 is followed directly by the bitmap item. The 520 digits are 16 header
    // digits plus 28 rows of 18 digits (504).
    const QString body = pictureMessageBody(test::bitsWhere(14, test::slope), QString());
    EXPECT_EQ(body, QStringLiteral("3002010000481C01") + centredSlopeHex());
    EXPECT_EQ(body.size(), 520);

    // 520 digits split as 256 + 256 + 8, so the third part holds only the tail of the bottom white
    // rows.
    const auto parts = splitPictureMessageBody(body);
    EXPECT_EQ(parts[0].size(), 256);
    EXPECT_EQ(parts[1].size(), 256);
    EXPECT_EQ(parts[2], QStringLiteral("00000000")); // the last 8 digits of the picture
    EXPECT_EQ(parts[0] + parts[1] + parts[2], body);
}

TEST(PictureMessage, BodyWithText)
{
    const QString body = pictureMessageBody(test::bitsWhere(14, test::slope), QStringLiteral("Hi"));
    // With text, 00, a four-digit length and the text bytes sit between 30 and the bitmap item;
    // here they are 0002 and 4869 for H and i. The third part then has 530 - 512 = 18 digits.
    EXPECT_EQ(body, QStringLiteral("300000024869" "02010000481C01") + centredSlopeHex());
    EXPECT_EQ(splitPictureMessageBody(body)[2].size(), 14 + 2 * 2);

    // Windows-1252: e acute E9, euro sign 80.
    EXPECT_TRUE(pictureMessageBody(QString(2016, u'0'), QStringLiteral("\u00e9\u20ac"))
                    .startsWith(QStringLiteral("3000" "0002" "E980" "02010000481C01")));

    // 120 characters give the length 0078 and 240 text digits: 8 + 240 + 14 + 504 = 766, which
    // leaves 766 - 512 = 254 digits for the third part.
    const QString longest(120, u'A');
    const QString full = pictureMessageBody(QString(2016, u'1'), longest);
    EXPECT_EQ(full.size(), 526 + 240);
    EXPECT_TRUE(full.startsWith(QStringLiteral("30000078") + QStringLiteral("41").repeated(120)));
    EXPECT_EQ(splitPictureMessageBody(full)[2].size(), 254);
}

TEST(PictureMessage, ALargePictureIsSentAsItIs)
{
    // Only the last four pixels of the bottom row are black, so a 28-row picture keeps its rows as
    // they are: 503 zeros and a final F.
    const QString bits = test::bitsWhere(28, [](int x, int y) { return y == 27 && x >= 68; });
    EXPECT_EQ(pictureMessageBody(bits, QString()), QStringLiteral("3002010000481C01") + QString(503, u'0') + u'F');
}

TEST(PictureMessage, ThreeFieldsShareOneReference)
{
    // A fixed seed makes the draw repeatable; the test only needs the reference in 1..255 and
    // rebuilds it as two upper-case hex digits.
    QRandomGenerator random(20240611);
    const PictureMessage message = preparePictureMessage(test::bitsWhere(14, test::slope), QString(), random);
    ASSERT_GE(message.reference, 1);
    ASSERT_LE(message.reference, 255);
    const QString ref = QStringLiteral("%1").arg(message.reference, 2, 16, QLatin1Char('0')).toUpper();
    const QString body = QStringLiteral("3002010000481C01") + centredSlopeHex();
    // The part number after 03 counts from 01, while the index passed is 0-based.
    EXPECT_EQ(pictureMessageField(message, 0),
              QStringLiteral("|010C0B0003") + ref + QStringLiteral("03010504158A0000|") + body.left(256));
    EXPECT_EQ(pictureMessageField(message, 1),
              QStringLiteral("|010C0B0003") + ref + QStringLiteral("03020504158A0000|") + body.mid(256, 256));
    EXPECT_EQ(pictureMessageField(message, 2),
              QStringLiteral("|010C0B0003") + ref + QStringLiteral("03030504158A0000|") + body.mid(512));
}

TEST(PictureMessage, HeaderOfAKnownReference)
{
    // Reference 10 shows as 0A and 255 as FF; index 2 gives part 03.
    EXPECT_EQ(pictureMessageHeaderHex(10, 0), QStringLiteral("010C0B00030A03010504158A0000"));
    EXPECT_EQ(pictureMessageHeaderHex(255, 2), QStringLiteral("010C0B0003FF03030504158A0000"));
}

TEST(PictureMessage, ReferenceRunsFrom1To255)
{
    QRandomGenerator random(7);
    bool seenLow = false;
    bool seenHigh = false;
    // 20000 draws with seed 7 must stay in range and hit both ends, which shows both bounds are
    // reachable.
    for (int i = 0; i < 20000; ++i) {
        const int reference = drawReferenceNumber(random);
        ASSERT_GE(reference, 1);
        ASSERT_LE(reference, 255);
        seenLow = seenLow || reference == 1;
        seenHigh = seenHigh || reference == 255;
    }
    EXPECT_TRUE(seenLow);
    EXPECT_TRUE(seenHigh);
}

TEST(PictureMessage, RequestDropsTheDoubleZeroOfTheRecipient)
{
    ServiceConfig service;
    SettingsState settings;
    settings.userId = QStringLiteral("demo");
    settings.userPin = QStringLiteral("1234");
    settings.sender = QStringLiteral("x");
    PictureMessage message;
    message.parts = {QStringLiteral("AA"), QStringLiteral("BB"), QStringLiteral("CC")};
    message.reference = 0x2A;
    // The spaces, the dash and the leading 00 are removed from the number; index 1 sends the
    // second part, BB, with part number 02.
    const ServiceRequest request = buildPictureMessageRequest(service, settings, QStringLiteral("0046 70-123"),
                                                              message, 1);
    EXPECT_EQ(request.body, QStringLiteral("N=4670123&UID=demo&O=00000000000&PW=1234&VER=2.01"
                                           "&M=|010C0B00032A03020504158A0000|BB"));
}

struct LineBreakCase
{
    const char *name;
    const char *text;
    const char *stored;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const LineBreakCase &c, std::ostream *os)
{
    *os << c.name;
}

class PictureMessageLineBreaks : public ::testing::TestWithParam<LineBreakCase>
{
};

// One rule for the dialog and the command line: a line break is CR LF.
TEST_P(PictureMessageLineBreaks, AreCrLf)
{
    EXPECT_EQ(pictureMessageText(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().stored));
}

// A lone CR, a lone LF and CR LF each become one CR LF, while CR followed by CR LF becomes two
// breaks. Text without breaks, including the empty text, passes unchanged. The lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureMessageLineBreaks,
    ::testing::Values(LineBreakCase{"LineFeed", "a\nb", "a\r\nb"}, LineBreakCase{"CrLf", "a\r\nb", "a\r\nb"},
                      LineBreakCase{"LoneCr", "a\rb", "a\r\nb"},
                      LineBreakCase{"TwoLineFeeds", "a\n\nb", "a\r\n\r\nb"},
                      LineBreakCase{"CrThenCrLf", "\r\r\n", "\r\n\r\n"},
                      LineBreakCase{"TrailingLineFeed", "Hi\n", "Hi\r\n"},
                      LineBreakCase{"NoBreak", "H\u00e9", "H\u00e9"}, LineBreakCase{"Empty", "", ""}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PictureMessage, ALineBreakGoesOutAsCrLfAndCountsTwo)
{
    // The break goes out as 0D0A, so three typed characters give a length of 0004.
    EXPECT_TRUE(pictureMessageBody(QString(2016, u'0'), QStringLiteral("a\nb"))
                    .startsWith(QStringLiteral("3000000461" "0D0A" "62" "02010000481C01")));
    // 118 characters and a break count 120 and fit; 119 and a break count 121 and do not.
    EXPECT_TRUE(pictureMessageTextFits(QString(118, u'x') + u'\n'));
    EXPECT_FALSE(pictureMessageTextFits(QString(119, u'x') + u'\n'));
}

TEST(PictureMessage, TextLimitAndCounter)
{
    // The limit is inclusive: 120 fits and 121 does not.
    EXPECT_TRUE(pictureMessageTextFits(QString(120, u'x')));
    EXPECT_FALSE(pictureMessageTextFits(QString(121, u'x')));
    EXPECT_EQ(pictureMessageCounterText(0), QStringLiteral("0 character (max 120)"));
    EXPECT_EQ(pictureMessageCounterText(5), QStringLiteral("5 character (max 120)"));
}

} // namespace
