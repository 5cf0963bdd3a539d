/*
 * Checks reply parsing. Each ReplyCase row gives interpretReply a raw reply with a message kind, a
 * part index and the client version "2.01". The row lists the status line it expects, the failure
 * flag, the balance text and its red flag, and whether a newer-version notice is raised.
 * splitReply, which divides a reply into code, balance and version fields, is tested on its own at
 * the end.
 */
#include "service/reply.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// One table row; status is nullopt for a reply whose kind should produce no status text.
struct ReplyCase
{
    const char *name;
    const char *reply;
    MessageKind kind;
    // Zero-based, so PictureMessage with index 1 is the second part.
    int partIndex;
    std::optional<const char *> status;
    bool failed;
    const char *balance;
    // In the table, red is true exactly in the rows whose balance text is kNone.
    bool red;
    bool notice;
};

class ReplyCases : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P(ReplyCases, StatusBalanceAndNotice)
{
    const ReplyCase &c = GetParam();
    // The third field is the client's own version, which the reply's version field is compared
    // with to decide the notice.
    const ReplyOutcome o = interpretReply(QString::fromUtf8(c.reply),
                                      {c.kind, c.partIndex, QStringLiteral("2.01")});
    if (c.status)
        EXPECT_EQ(o.status, QString::fromUtf8(*c.status));
    else
        EXPECT_FALSE(o.status.has_value());
    EXPECT_EQ(o.failed, c.failed);
    EXPECT_EQ(o.balance.text, QString::fromUtf8(c.balance));
    EXPECT_EQ(o.balance.red, c.red);
    EXPECT_EQ(o.newerVersion, c.notice);
}

// The leading blank matches the leading blank of every status string.
constexpr auto kLeft12 = " You have 12 message left to send";
constexpr auto kNone = " No messages left";

// Some rows to note. A 01 reply to a Balance query gives no status at all, while 81 means Account
// OK only for Balance. "9901" is read as 01 and "9598" as 95. An empty, non-numeric, nan, inf or
// negative balance field, a missing version field or no comma at all gives kNone in red. The
// versions compare as text: "2.1", "2.10" and "2.02" count as newer than "2.01", "10.0" does not
// because '1' < '2', and a trailing CR LF after "2.01" raises no notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyCases,
    ::testing::Values(
        ReplyCase{"TextSent", "01,12,2.01", MessageKind::Text, 0, " Message sent to phone", false, kLeft12, false, false},
        ReplyCase{"RingSent", "01,12,2.01", MessageKind::Ringtone, 0, " Ringtone sent to phone", false, kLeft12, false, false},
        ReplyCase{"LogoSent", "01,12,2.01", MessageKind::Picture, 0, " Picture sent to phone", false, kLeft12, false, false},
        ReplyCase{"PicturePart2", "01,12,2.01", MessageKind::PictureMessage, 1, " part 2 sent to phone", false, kLeft12, false, false},
        ReplyCase{"PicturePart3", "01,12,2.01", MessageKind::PictureMessage, 2, " Picture message sent to phone", false, kLeft12, false, false},
        ReplyCase{"BalanceKeeps01Status", "01,12,2.01", MessageKind::Balance, 0, std::nullopt, false, kLeft12, false, false},
        ReplyCase{"NoBalance", "98,0,2.01", MessageKind::Text, 0, " SMS account balance not sufficient", true, kNone, true, false},
        ReplyCase{"Code95", "95,3,2.01", MessageKind::Text, 0, " Transmission temporarily failed", true, " You have 3 message left to send", false, false},
        ReplyCase{"Code96", "96,3,2.01", MessageKind::Text, 0, " Invalid recipient number or network", true, " You have 3 message left to send", false, false},
        ReplyCase{"Code97", "97,3,2.01", MessageKind::Text, 0, " Parameter error", true, " You have 3 message left to send", false, false},
        ReplyCase{"Code99", "99,3,2.01", MessageKind::Text, 0, " Invalid Username or PIN", true, " You have 3 message left to send", false, false},
        ReplyCase{"AccountOk", "81,5,2.01", MessageKind::Balance, 0, " Account OK", false, " You have 5 message left to send", false, false},
        ReplyCase{"81AfterText", "81,5,2.01", MessageKind::Text, 0, " Unknown responsecode from server", false, " You have 5 message left to send", false, false},
        ReplyCase{"9901Counts01", "9901,5,2.01", MessageKind::Text, 0, " Message sent to phone", false, " You have 5 message left to send", false, false},
        ReplyCase{"9598FirstWins", "9598,5,2.01", MessageKind::Text, 0, " Transmission temporarily failed", true, " You have 5 message left to send", false, false},
        ReplyCase{"NoComma", "garbage", MessageKind::Text, 0, " Unknown responsecode from server", false, kNone, true, false},
        ReplyCase{"OneComma", "01,12", MessageKind::Text, 0, " Message sent to phone", false, kNone, true, false},
        ReplyCase{"EmptyBalanceField", "01,,2.01", MessageKind::Text, 0, " Message sent to phone", false, kNone, true, false},
        ReplyCase{"NonNumericBalance", "01,lots,2.01", MessageKind::Text, 0, " Message sent to phone", false, kNone, true, false},
        ReplyCase{"NotANumberBalance", "01,nan,2.01", MessageKind::Text, 0, " Message sent to phone", false, kNone, true, false},
        ReplyCase{"InfiniteBalance", "01,inf,2.01", MessageKind::Text, 0, " Message sent to phone", false, kNone, true, false},
        ReplyCase{"NegativeBalance", "01,-2,2.01", MessageKind::Text, 0, " Message sent to phone", false, kNone, true, false},
        ReplyCase{"NewerVersion", "01,3,2.10", MessageKind::Text, 0, " Message sent to phone", false, " You have 3 message left to send", false, true},
        ReplyCase{"OrdinalNotNumeric21", "01,3,2.1", MessageKind::Text, 0, " Message sent to phone", false, " You have 3 message left to send", false, true},
        ReplyCase{"OrdinalNotNumeric100", "01,3,10.0", MessageKind::Text, 0, " Message sent to phone", false, " You have 3 message left to send", false, false},
        ReplyCase{"LineEndAfterVersion", "01,3,2.01\r\n", MessageKind::Text, 0, " Message sent to phone", false, " You have 3 message left to send", false, false},
        ReplyCase{"ErrorStillShowsNotice", "99,3,2.02", MessageKind::Text, 0, " Invalid Username or PIN", true, " You have 3 message left to send", false, true}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ReplyFields, SplitAtTheFirstTwoCommas)
{
    // Only the first two commas divide fields; any further commas stay in the version field.
    const ReplyFields f = splitReply(QStringLiteral("01,12,2.01,extra"));
    EXPECT_EQ(f.code, QStringLiteral("01"));
    EXPECT_EQ(f.balance, QStringLiteral("12"));
    EXPECT_EQ(f.version, QStringLiteral("2.01,extra"));
}

} // namespace
