/*
 * Tests the helpers that build service requests. They cover: keeping only the digits of a phone
 * number; taking a recipient number from a list entry; the message-text replacement table; writing
 * the message field as Windows-1252 percent escapes; and percent-encoding other form values. They
 * also check the full body layouts of text, flash, send and query requests against a fixed
 * ServiceConfig and SettingsState. The text, flash and send builders take the SettingsState by
 * reference and write a normalised sender back into it, which the Builders tests check after the
 * call.
 */
#include "service/service_config.h"
#include "base/settings_state.h"
#include "service/request_builder.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(RensaNummer, KeepsOnlyDigitsInOrder)
{
    // Plus sign, blanks, parentheses and dashes are dropped, and the digits keep their order.
    EXPECT_EQ(normalizedNumber(QStringLiteral("+1 (714) 555-1234")), QStringLiteral("17145551234"));
    EXPECT_EQ(normalizedNumber(QStringLiteral("Home | no number")), QString());
    EXPECT_EQ(normalizedNumber(QString()), QString());
    EXPECT_EQ(normalizedNumber(QStringLiteral("٣4")), QStringLiteral("4")); // only ASCII digits count
}

TEST(RecipientNumber, FromTheSecondCharacterAfterTheFirstBar)
{
    // The number starts two characters after the first '|', which skips the usual blank. Text
    // without a bar is taken whole, and later bars stay in the number.
    const std::pair<const char *, const char *> cases[] = {
        {"Anna | 46 70 1234567", "46 70 1234567"},
        {"17145551234", "17145551234"},
        {"Anna|46701234567", "6701234567"}, // no blank after the bar: the first digit is lost
        {"Anna |", ""},
        {"Anna | x | 123", "x | 123"},
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(recipientNumberOf(QString::fromUtf8(text)), QString::fromUtf8(number)) << text;
}

TEST(MessageText, ReplacementTableInItsOrder)
{
    // '%' is escaped first, so the %26 made for '&' is not escaped again, and the input "%26"
    // gives "%2526". A backslash becomes '/'. CR LF and a lone LF both become the two characters
    // \n, and a lone CR is dropped. '?' and non-ASCII letters pass unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"50% off", "50%25%20off"},
        {"a\\b", "a/b"},
        {"Tom & Jerry", "Tom%20%26%20Jerry"},
        {"1+1=2", "1%2B1%3D2"},
        {"#1", "%231"},
        {"Hello\r\nworld", "Hello\\nworld"},
        {"lone\rCR", "loneCR"},
        {"line\nfeed", "line\\nfeed"},
        {"%26", "%2526"},
        {"Why? Åsa", "Why?%20Åsa"},
        {"Your Message here ...\n", "Your%20Message%20here%20...\\n"},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(encodeMessageText(QString::fromUtf8(text)), QString::fromUtf8(encoded)) << text;
}

struct FieldCase
{
    const char *name;
    const char *text;
    const char *field;
};

// Lets gtest print only the case name when it reports a parameter.
void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name;
}

class MessageFieldOctets : public ::testing::TestWithParam<FieldCase>
{
};

// The service reads the message field as Windows-1252 octets.
TEST_P(MessageFieldOctets, AreWindows1252)
{
    // Each character becomes the %XX of its Windows-1252 byte, and a character outside the code
    // page becomes '?'. ASCII, including escapes already made by encodeMessageText, passes
    // unchanged.
    EXPECT_EQ(windows1252FieldText(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().field));
}

// The euro sign maps to 0x80 and the curly quote, trademark sign and Y with diaeresis to the
// 0x80–0x9F range, where Windows-1252 differs from Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFieldOctets,
    ::testing::Values(FieldCase{"AringAndEuro", "\u00e5\u20ac", "%E5%80"},
                      FieldCase{"LatinOneLetters", "J\u00f6rg \u00c5sa", "J%F6rg %C5sa"},
                      FieldCase{"HighControlRange", "\u201c\u2122\u0178", "%93%99%9F"},
                      FieldCase{"OutsideTheCodePage", "\u03a9\u65e5", "??"},
                      FieldCase{"AsciiUnchanged", "Why?%20a/b\\n", "Why?%20a/b\\n"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(FormValues, PercentEncodedSoTheFormStaysWhole)
{
    // The form separators & = + #, the blank and % are all escaped, so a value cannot split or cut
    // the body.
    EXPECT_EQ(percentEncodeValue(QStringLiteral("a&b=c+d#e f%")), QStringLiteral("a%26b%3Dc%2Bd%23e%20f%25"));
    // Other form values use UTF-8 bytes, unlike the Windows-1252 message field.
    EXPECT_EQ(percentEncodeValue(QStringLiteral("Jörg")), QStringLiteral("J%C3%B6rg"));
    // Letters, digits and _ . - ~ are left as they are.
    EXPECT_EQ(percentEncodeValue(QStringLiteral("demo_1.2-x~")), QStringLiteral("demo_1.2-x~"));
}

class Builders : public ::testing::Test
{
protected:
    Builders()
    {
        service.host = QStringLiteral("sms.example");
        settings.userId = QStringLiteral("anna");
        // The PIN holds '&' so the bodies show it escaped as %26 instead of starting a new field.
        settings.userPin = QStringLiteral("12&34");
        settings.sender = QStringLiteral("Anna B");
    }
    ServiceConfig service;
    SettingsState settings;
};

TEST_F(Builders, TextAndFlashSendLayout)
{
    const ServiceRequest text = buildTextRequest(service, settings, QStringLiteral("0046 70-123"), QStringLiteral("Hi there"));
    EXPECT_EQ(text.url, QStringLiteral("http://sms.example/sms/sms.asp"));
    // Fields come in the order N, UID, O, PW, VER, M. "0046 70-123" keeps its digits 004670123 and
    // loses the leading 00, giving 4670123.
    EXPECT_EQ(text.body, QStringLiteral("N=4670123&UID=anna&O=Anna%20B&PW=12%2634&VER=2.01&M=Hi%20there"));

    const ServiceRequest letters =
        buildTextRequest(service, settings, QStringLiteral("46701"), QString::fromUtf8("\u00e5\u20ac 1"));
    // å becomes %E5, € becomes %80, and the blank is already %20 from the replacement table.
    EXPECT_TRUE(letters.body.endsWith(QStringLiteral("&M=%E5%80%201"))) << letters.body.toStdString();

    const ServiceRequest flash = buildFlashRequest(service, settings, QStringLiteral("46701"), QStringLiteral("Hi"));
    // A flash request puts a backslash before the message text.
    EXPECT_EQ(flash.body, QStringLiteral("N=46701&UID=anna&O=Anna%20B&PW=12%2634&VER=2.01&M=\\Hi"));
    EXPECT_EQ(settings.sender, QStringLiteral("Anna B")); // a sender name is kept for texts
}

TEST_F(Builders, RecipientAndSenderRules)
{
    settings.sender = QStringLiteral("+46 (70) 1");
    // Under DigitsOnly, "+46 (70) 1" is sent as 46701 and written back to settings. KeepAsIs
    // leaves 004670123 whole, and the pipes in the message are not escaped.
    ServiceRequest r = buildSendRequest(service, settings, QStringLiteral("0046 70-123"), QStringLiteral("|01|AA"),
                                        SenderRule::DigitsOnly, RecipientRule::KeepAsIs);
    EXPECT_EQ(r.body, QStringLiteral("N=004670123&UID=anna&O=46701&PW=12%2634&VER=2.01&M=|01|AA"));
    EXPECT_EQ(settings.sender, QStringLiteral("46701"));

    // One character or none becomes eleven zeros, and stays so.
    for (const char *sender : {"", "7", "x7y"}) {
        settings.sender = QString::fromUtf8(sender);
        // "x7y" behaves like "7" because only its single digit is left after filtering.
        r = buildSendRequest(service, settings, QStringLiteral("46701"), QStringLiteral("x"), SenderRule::DigitsOnly,
                             RecipientRule::DropDoubleZero);
        EXPECT_TRUE(r.body.contains(QStringLiteral("&O=00000000000&"))) << sender;
        // The eleven zeros are written back into settings as well.
        EXPECT_EQ(settings.sender, QStringLiteral("00000000000"));
    }
    settings.sender = QStringLiteral("A");
    // buildTextRequest kept "Anna B" above, yet it replaces the one-character sender "A" with
    // eleven zeros.
    buildTextRequest(service, settings, QStringLiteral("1"), QStringLiteral("x"));
    EXPECT_EQ(settings.sender, QStringLiteral("00000000000"));
}

TEST_F(Builders, QueryLayout)
{
    // The query builder takes user, PIN and version directly instead of a SettingsState; '=' in
    // the PIN becomes %3D and the body ends with N=?.
    const ServiceRequest q = buildQueryRequest(service, QStringLiteral("anna"), QStringLiteral("p=w"), QStringLiteral("2.01"));
    EXPECT_EQ(q.url, QStringLiteral("http://sms.example/sms/sms.asp"));
    EXPECT_EQ(q.body, QStringLiteral("UID=anna&PW=p%3Dw&VER=2.01&N=?"));
}

} // namespace
