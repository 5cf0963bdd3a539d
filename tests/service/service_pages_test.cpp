/*
 * servicePageUrl builds a page address from a page constant, the settings and the service config.
 * The test checks that user and PIN values are percent-encoded in the query and that useHttps
 * switches the scheme and adds the configured HTTPS port.
 */
#include "service/service_config.h"
#include "base/settings_state.h"
#include "service/service_pages.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(ServicePages, SignUpAddressWithEncodedValues)
{
    SettingsState s;
    s.userId = QStringLiteral("username");
    s.userPin = QStringLiteral("a&b#c");
    ServiceConfig service;
    service.host = QStringLiteral("sms.example");
    // The sign-up page names the PIN PWD and the picture library names it PW, and a&b#c becomes
    // a%26b%23c in both.
    EXPECT_EQ(servicePageUrl(QString::fromLatin1(ServicePage::kSignUp), s, service).toString(QUrl::FullyEncoded),
              QStringLiteral("http://sms.example/signup.asp?UType=New&AssetNum=PLMR02&UID=username&PWD=a%26b%23c&Ver=2.01"));
    s.useHttps = true;
    service.httpsPort = 8443;
    EXPECT_EQ(servicePageUrl(QString::fromLatin1(ServicePage::kPictureLibrary), s, service).toString(QUrl::FullyEncoded),
              QStringLiteral("https://sms.example:8443/logolib/logo.asp?UID=username&PW=a%26b%23c&Ver=2.01"));
}

} // namespace
