/*
 * Tests Profile, the reader and writer of one INI-style settings file, and the loadSettings,
 * saveSettings and loadServiceConfig functions built on it. Each test writes bytes into a
 * TempFolder, then makes a Profile on that file or loads a SettingsState whose appFolder points
 * there, and checks the values read or the bytes written back. Reads match section and key names
 * without regard to case, trim blanks and one pair of quotes, and take the file as UTF-8 or else
 * Windows-1252. A Profile reads its file once, when it is made. A file longer than
 * kMaxDataFileBytes is refused for both reading and saving.
 */
#include "base/profile.h"
#include "account/settings_store.h"
#include "support/temp_folder.h"
#include "base/text_file.h"

#include <gtest/gtest.h>

using pelmora::Profile;
using pelmora::test::TempFolder;

namespace {

// One row of the read table: the bytes put into pelmora.ini, the section, key and default handed
// to read, and the text read must return; name only labels the generated test.
struct ReadCase
{
    const char *name;
    const char *file;
    const char *section;
    const char *key;
    const char *defaultValue;
    const char *expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ProfileRead, ReadsAsTheProfileFunctionsDid)
{
    const ReadCase &c = GetParam();
    TempFolder folder;
    folder.write(QStringLiteral("pelmora.ini"), c.file);
    const Profile profile(folder.file(QStringLiteral("pelmora.ini")));
    // The default comes back only when the key is missing from its section; a key that is present
    // with an empty value returns the empty string, as the EmptyValueIsNotTheDefault row shows.
    EXPECT_EQ(profile.read(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.defaultValue)),
              QString::fromUtf8(c.expected));
}

// Each generated test is named after its row. In the two Windows code page rows the file holds a
// byte that is not valid UTF-8, so the whole file is read as Windows-1252, and the expected text
// is written in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"PlainValue", "[TCP]\r\nProxyPort=8080\r\n", "TCP", "ProxyPort", "80", "8080"},
        ReadCase{"SectionAndKeyIgnoreCase", "[tcp]\r\nproxyport=8080\r\n", "TCP", "ProxyPort", "80", "8080"},
        ReadCase{"BlanksAroundRemoved", "[TCP]\r\n  ProxyPort  =   8080   \r\n", "TCP", "ProxyPort", "80", "8080"},
        ReadCase{"OnePairOfQuotesRemoved", "[Userinfo]\r\nSendernumber=\"My Name\"\r\n", "Userinfo",
                 "Sendernumber", "0000000000", "My Name"},
        ReadCase{"EmptyValueIsNotTheDefault", "[TCP]\r\nProxyPort=\r\n", "TCP", "ProxyPort", "80", ""},
        ReadCase{"AbsentKeyGivesDefault", "[TCP]\r\nProxy=1\r\n", "TCP", "ProxyPort", "80", "80"},
        ReadCase{"KeyOfAnotherSectionIsAbsent", "[Userinfo]\r\nProxyPort=9\r\n", "TCP", "ProxyPort", "80", "80"},
        ReadCase{"NoFileGivesDefault", "", "TCP", "HTTPS", "0", "0"},
        ReadCase{"WindowsCodePageFile", "[Userinfo]\r\nSendernumber=J\xf6rgen\r\n", "Userinfo", "Sendernumber",
                 "", "J\xc3\xb6rgen"},
        ReadCase{"LfOnlyLineEnds", "[TCP]\nHTTPS=1\n", "TCP", "HTTPS", "0", "1"},
        ReadCase{"WindowsCodePageLastByte", "[Userinfo]\r\nSendernumber=Jos\xe9", "Userinfo", "Sendernumber", "",
                 "Jos\xc3\xa9"}),
    [](const auto &row) { return std::string(row.param.name); });

// The 200-character value goes in through write and comes out through read, so the 127-character
// cut is what a round trip gives, whichever side makes it.
TEST(Profile, LongValueComesBackCutTo127Characters)
{
    TempFolder folder;
    const QString value(200, u'7');
    const Profile profile(folder.file(QStringLiteral("pelmora.ini")));
    ASSERT_TRUE(profile.write(QStringLiteral("Userinfo"), QStringLiteral("Sendernumber"), value));
    EXPECT_EQ(profile.read(QStringLiteral("Userinfo"), QStringLiteral("Sendernumber"), QString()), value.left(127));
}

// An existing key's line is rewritten with the caller's spelling and no blanks, so "proxyport =
// 3128" becomes "ProxyPort=8080". A key new to an existing section goes after that section's last
// key and before its blank line, as SiteName does, and a new section is appended at the end.
// Comment and other lines stay byte for byte.
TEST(Profile, WritingCreatesFileAndSectionAndKeepsEveryOtherLine)
{
    TempFolder folder;
    folder.write(QStringLiteral("pelmora.ini"),
                 "; my notes\r\n[Service]\r\nHost=127.0.0.1\r\n\r\n[TCP]\r\nproxyport = 3128\r\nProxy=0\r\n");
    const Profile profile(folder.file(QStringLiteral("pelmora.ini")));
    ASSERT_TRUE(profile.write(QStringLiteral("TCP"), QStringLiteral("ProxyPort"), QStringLiteral("8080")));
    ASSERT_TRUE(profile.write(QStringLiteral("Userinfo"), QStringLiteral("Sendernumber"), QStringLiteral("4670")));
    ASSERT_TRUE(profile.write(QStringLiteral("Service"), QStringLiteral("SiteName"), QStringLiteral("Demo")));
    EXPECT_EQ(folder.read(QStringLiteral("pelmora.ini")),
              QByteArray("; my notes\r\n[Service]\r\nHost=127.0.0.1\r\nSiteName=Demo\r\n\r\n[TCP]\r\nProxyPort=8080\r\n"
                         "Proxy=0\r\n[Userinfo]\r\nSendernumber=4670\r\n"));

    // With no file at all, the first write creates it holding only the section header and the key,
    // with CR LF line ends.
    TempFolder empty;
    const Profile fresh(empty.file(QStringLiteral("pelmora.ini")));
    ASSERT_TRUE(fresh.write(QStringLiteral("TCP"), QStringLiteral("HTTPS"), QStringLiteral("1")));
    EXPECT_EQ(empty.read(QStringLiteral("pelmora.ini")), QByteArray("[TCP]\r\nHTTPS=1\r\n"));
}

// One value, written for both HTTPS and Proxy under [TCP], and whether both switches must then
// read as on.
struct SwitchCase
{
    const char *name;
    const char *value;
    bool on;
};

// Lets gtest print only the row's name in its messages, in place of the raw bytes of the struct.
void PrintTo(const SwitchCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsSwitch : public ::testing::TestWithParam<SwitchCase>
{
};

// Only a value of exactly "1" switches HTTPS or the proxy on; blanks or
// quotes around it make another value.
TEST_P(SettingsSwitch, OnlyExactlyOneSwitchesHttpsAndProxyOn)
{
    const SwitchCase &c = GetParam();
    TempFolder folder;
    // The same value goes to both keys, so one file checks useHttps and useProxy together. Unlike
    // read, which trims blanks and quotes, the switch test sees them, so "1 " and the quoted 1
    // count as off.
    folder.write(QStringLiteral("pelmora.ini"),
                 QByteArray("[TCP]\r\nHTTPS=") + c.value + "\r\nProxy=" + c.value + "\r\n");
    pelmora::SettingsState settings;
    settings.appFolder = folder.path();
    pelmora::loadSettings(settings);
    EXPECT_EQ(settings.useHttps, c.on);
    EXPECT_EQ(settings.useProxy, c.on);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsSwitch,
    ::testing::Values(SwitchCase{"ExactlyOne", "1", true}, SwitchCase{"OneAndATrailingBlank", "1 ", false},
                      SwitchCase{"ABlankAndOne", " 1", false}, SwitchCase{"QuotedOne", "\"1\"", false},
                      SwitchCase{"OneAndATab", "1\t", false}, SwitchCase{"True", "true", false},
                      SwitchCase{"Yes", "yes", false}, SwitchCase{"Two", "2", false},
                      SwitchCase{"Empty", "", false}),
    [](const auto &row) { return std::string(row.param.name); });

// Blanks around the key name are still skipped when the switch is looked up, even though blanks
// around its value turn the switch off.
TEST(Settings, BlanksAroundTheKeyNameStillFindTheSwitch)
{
    TempFolder folder;
    folder.write(QStringLiteral("pelmora.ini"), "[TCP]\r\n  HTTPS =1\r\n");
    pelmora::SettingsState settings;
    settings.appFolder = folder.path();
    pelmora::loadSettings(settings);
    EXPECT_TRUE(settings.useHttps);
}

// The file is read once, when the profile is made: later reads answer from
// that copy, so start-up costs one read however many keys it asks.
TEST(Profile, ReadsTheFileOnceAndFollowsItsOwnWrites)
{
    TempFolder folder;
    folder.write(QStringLiteral("pelmora.ini"), "[TCP]\r\nProxyPort=3128\r\n");
    const Profile profile(folder.file(QStringLiteral("pelmora.ini")));
    // The file is overwritten after the profile was made. The read below still gives 3128, from
    // the copy taken at construction.
    folder.write(QStringLiteral("pelmora.ini"), "[TCP]\r\nProxyPort=9999\r\n");
    EXPECT_EQ(profile.read(QStringLiteral("TCP"), QStringLiteral("ProxyPort"), QStringLiteral("80")),
              QStringLiteral("3128"));
    // The write updates both the file and the profile's copy. So isSwitchedOn sees Proxy=1, and
    // the file is rewritten from that copy: it ends up with ProxyPort=3128, not the 9999 put there
    // behind the profile's back.
    ASSERT_TRUE(profile.write(QStringLiteral("TCP"), QStringLiteral("Proxy"), QStringLiteral("1")));
    EXPECT_TRUE(profile.isSwitchedOn(QStringLiteral("TCP"), QStringLiteral("Proxy")));
    EXPECT_EQ(folder.read(QStringLiteral("pelmora.ini")), QByteArray("[TCP]\r\nProxyPort=3128\r\nProxy=1\r\n"));
}

// A settings file far larger than any real one is not read: its keys read as
// absent, and saving leaves it as it is rather than replacing it with five lines.
TEST(Settings, OversizedFileIsNeitherReadNorReplaced)
{
    TempFolder folder;
    // Real settings come first and are followed by kMaxDataFileBytes semicolons. The file is
    // therefore over the limit by the length of the settings lines, whatever the limit is.
    QByteArray huge("[TCP]\r\nHTTPS=1\r\nProxyPort=3128\r\n[Userinfo]\r\nSendernumber=Anna\r\n");
    huge += QByteArray(pelmora::kMaxDataFileBytes, ';');
    folder.write(QStringLiteral("pelmora.ini"), huge);
    pelmora::SettingsState settings;
    settings.appFolder = folder.path();
    pelmora::loadSettings(settings);
    // Every value reads as its default, just as when no file exists.
    EXPECT_FALSE(settings.useHttps);
    EXPECT_EQ(settings.proxyPort, QStringLiteral("80"));
    EXPECT_EQ(settings.sender, QStringLiteral("0000000000"));
    // isRefused marks the profile behind these settings as one whose file was too large.
    // saveSettings then returns false and writes nothing, so the file keeps all of its bytes.
    EXPECT_TRUE(settingsProfile(settings).isRefused());
    EXPECT_FALSE(pelmora::saveSettings(settings));
    EXPECT_EQ(folder.read(QStringLiteral("pelmora.ini")), huge);
}

TEST(Settings, FileOfExactlyTheLimitIsRead)
{
    TempFolder folder;
    // The padding brings the file to exactly kMaxDataFileBytes. The semicolon after HTTPS=1 starts
    // the last line, so the padding joins that line and HTTPS=1 stays a line of its own. The limit
    // is inclusive.
    QByteArray full("[TCP]\r\nHTTPS=1\r\n;");
    full += QByteArray(pelmora::kMaxDataFileBytes - full.size(), ';');
    folder.write(QStringLiteral("pelmora.ini"), full);
    pelmora::SettingsState settings;
    settings.appFolder = folder.path();
    pelmora::loadSettings(settings);
    EXPECT_TRUE(settings.useHttps);
}

TEST(Settings, DefaultsWithoutFileAndOrderedWrites)
{
    TempFolder folder;
    pelmora::SettingsState settings;
    settings.appFolder = folder.path();
    pelmora::loadSettings(settings);
    EXPECT_EQ(settings.proxyAddress, QString());
    EXPECT_EQ(settings.proxyPort, QStringLiteral("80"));
    EXPECT_FALSE(settings.useProxy);
    EXPECT_EQ(settings.sender, QStringLiteral("0000000000"));
    EXPECT_FALSE(settings.useHttps);

    // The fields are set in another order than the file's. saveSettings still writes [TCP] as
    // HTTPS, ProxyAdress, ProxyPort, Proxy and then [Userinfo], as the expected bytes show.
    settings.useHttps = true;
    settings.sender = QStringLiteral("Anna");
    settings.proxyAddress = QStringLiteral("proxy.local");
    settings.proxyPort = QStringLiteral("3128");
    settings.useProxy = true;
    pelmora::saveSettings(settings);
    EXPECT_EQ(folder.read(QStringLiteral("pelmora.ini")),
              QByteArray("[TCP]\r\nHTTPS=1\r\nProxyAdress=proxy.local\r\nProxyPort=3128\r\nProxy=1\r\n"
                         "[Userinfo]\r\nSendernumber=Anna\r\n"));
}

TEST(Settings, ServiceSectionIsReadWithDefaults)
{
    TempFolder folder;
    // Section and key names differ in case from the ones looked up. HttpsPort is not a number, so
    // it falls back to 443, and SiteName, absent from the file, keeps the value of a default
    // ServiceConfig.
    folder.write(QStringLiteral("pelmora.ini"), "[service]\r\nhost=127.0.0.1\r\nHttpPort=8080\r\nHttpsPort=oops\r\n");
    pelmora::SettingsState settings;
    settings.appFolder = folder.path();
    const pelmora::ServiceConfig service = pelmora::loadServiceConfig(settings);
    EXPECT_EQ(service.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(service.httpPort, 8080);
    EXPECT_EQ(service.httpsPort, 443);
    EXPECT_EQ(service.siteName, pelmora::ServiceConfig().siteName);
    // The expected address carries no port even though HttpPort is 8080.
    EXPECT_EQ(service.messagePageUrl(), QStringLiteral("http://127.0.0.1/sms/sms.asp"));
}

} // namespace
