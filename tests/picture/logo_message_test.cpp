/*
 * Checks how an operator code and a picture's bits become the text field of a logo message, and
 * how buildLogoRequest turns the recipient, the sender and the login settings into the request
 * body for the service's message page. Each expected field has three or four parts. It starts with
 * a bar-delimited prefix ending in 82 for an operator logo and 83 for a group graphic. The
 * nibble-swapped operator code follows, for operator logos only. Then come the OTA bitmap header
 * and the bitmap, four bits to a hex digit.
 */
#include "picture/logo_message.h"
#include "picture_test_util.h"

#include "service/service_config.h"
#include "base/settings_state.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// Each pair of digits is sent low digit first, and a two-digit network code leaves the filler F as
// the fourth digit sent. For example, 24001 is country 240 and network 01, which gives 42, F0 and
// 10.
TEST(OperatorCodeField, SwapsTheNibblesOfCountryAndNetworkCode)
{
    struct Case
    {
        const char *code;
        const char *sent;
    };
    const Case cases[] = {
        {"24001", "42F010"},
        {"31026", "13F062"},
        {"310260", "130062"}, // three-digit network code: its last digit replaces F
        {"310410", "130014"},
        {"240", "42F0"},       // short: the missing digits are left out
        {"2", "2F"},
        {"", "F"},
    };
    // The code is streamed into the failure output, so a failing row can be told apart from the
    // others.
    for (const Case &c : cases)
        EXPECT_EQ(operatorCodeField(QString::fromLatin1(c.code)), QString::fromLatin1(c.sent)) << c.code;
}

TEST(LogoMessage, OperatorLogoField)
{
    const QString field = logoMessageField(LogoKind::OperatorLogo, test::bitsWhere(14, test::slope),
                                           QStringLiteral("24001"));
    // The expected text is the prefix ending in 82, then the operator field 42F010, then the
    // bitmap header 00480E01, then 252 hex digits of bitmap. The header 00480E01 means info 0,
    // width 72, height 14 and depth 1.
    EXPECT_EQ(field, QStringLiteral("|010706050415820000|42F01000480E01") + test::kSlopeHex);
    // The length is 20 prefix characters + 6 operator digits + 8 header digits + 252 bitmap digits
    // = 286.
    EXPECT_EQ(field.size(), 286);
}

TEST(LogoMessage, GroupGraphicFieldIgnoresTheOperator)
{
    const QString field = logoMessageField(LogoKind::GroupGraphic, test::bitsWhere(14, test::slope),
                                           QStringLiteral("24001"));
    // The prefix is the same but ends in 83, and there is no operator field even though an
    // operator code was passed.
    EXPECT_EQ(field, QStringLiteral("|010706050415830000|00480E01") + test::kSlopeHex);
    // This is the 286 of the operator logo less its 6 operator digits.
    EXPECT_EQ(field.size(), 280);
}

TEST(LogoMessage, WhiteBlackAndFirstDigit)
{
    // 1008 bits is 72 x 14, and at four bits a hex digit they fill the last 252 characters of the
    // field.
    const QString white = logoMessageField(LogoKind::GroupGraphic, QString(1008, u'0'));
    EXPECT_EQ(white.right(252), QString(252, u'0'));
    const QString black = logoMessageField(LogoKind::GroupGraphic, QString(1008, u'1'));
    EXPECT_EQ(black.right(252), QString(252, u'F'));
    // The bits 1001 make up the first hex digit, 9, so the bitmap is read most significant bit
    // first.
    const QString nine = logoMessageField(LogoKind::GroupGraphic, QStringLiteral("1001").leftJustified(1008, u'0'));
    EXPECT_EQ(nine.right(252).left(1), QStringLiteral("9"));
    // Only the first 1008 bits of a taller buffer are sent.
    EXPECT_EQ(logoMessageField(LogoKind::GroupGraphic, QString(1008, u'0') + QString(1008, u'1')), white);
}

TEST(LogoMessage, RequestKeepsTheDoubleZeroOfTheRecipient)
{
    ServiceConfig service;
    SettingsState settings;
    settings.userId = QStringLiteral("demo");
    settings.userPin = QStringLiteral("1234");
    // The sender carries a plus sign, spaces and brackets, and the request strips them all.
    settings.sender = QStringLiteral("+46 (70) 1");
    // The recipient keeps its leading 00 but loses its space and dash.
    const ServiceRequest request = buildLogoRequest(service, settings, QStringLiteral("0046 70-123"),
                                                    LogoKind::OperatorLogo, test::bitsWhere(14, test::slope),
                                                    QStringLiteral("24001"));
    EXPECT_EQ(request.url, service.messagePageUrl());
    // The fields run N (recipient), UID, O (sender), PW and VER, then M, which is the same logo
    // field as in the operator logo test.
    EXPECT_EQ(request.body, QStringLiteral("N=004670123&UID=demo&O=46701&PW=1234&VER=2.01&M=|010706050415820000|"
                                           "42F01000480E01")
                                + test::kSlopeHex);
    // buildLogoRequest also writes the cleaned sender back into the settings it was given.
    EXPECT_EQ(settings.sender, QStringLiteral("46701"));
}

} // namespace
