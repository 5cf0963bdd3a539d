/*
 * Checks how a converted ringtone becomes a service request. ringtoneMessageField puts a fixed
 * header in front of the hex melody, and buildRingtoneRequest joins recipient, user id, sender,
 * PIN, version and that field into the form body for the message page URL. The sender table shows
 * that buildRingtoneRequest also writes the cleaned sender back into the settings it is given.
 * folderOf is tested alongside as a string function that cuts a path after its last forward slash.
 */
#include "ringtone/ringtone_request.h"

#include "service/service_config.h"
#include "base/settings_state.h"
#include "base/folder_of.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(RingtoneRequestTest, MessageFieldCarriesThePortAddressingHeader)
{
    EXPECT_EQ(ringtoneMessageField(QStringLiteral("024A3A4D85898C04000710922800")),
              QStringLiteral("|010706050415810000|024A3A4D85898C04000710922800"));
}

TEST(RingtoneRequestTest, BodyHoldsTheSendLayout)
{
    const ServiceConfig service;
    SettingsState settings;
    settings.userId = QStringLiteral("demo");
    settings.userPin = QStringLiteral("1234");
    settings.sender = QStringLiteral("46701234567");
    // recipientNumberOf takes the number after the bar of a phone book entry, so the request is
    // built from that number and not from the raw text.
    const ServiceRequest request = buildRingtoneRequest(service, settings, recipientNumberOf(QStringLiteral("Home | 17145551234")),
                                                    QStringLiteral("024A3A4D85898C04000710922800"));
    EXPECT_EQ(request.url, service.messagePageUrl());
    EXPECT_EQ(request.body, QStringLiteral("N=17145551234&UID=demo&O=46701234567&PW=1234&VER=2.01"
                                           "&M=|010706050415810000|024A3A4D85898C04000710922800"));
}

TEST(RingtoneRequestTest, RecipientAndSenderRules)
{
    struct Case
    {
        const char *recipientText;
        const char *sender;
        const char *number;
        const char *sentSender;
    };
    // Read from the rows: the recipient loses a leading 00, blanks, brackets and dashes. The
    // sender loses the same punctuation and a plus. An empty sender, or one with anything left
    // that is not a digit, is sent as eleven zeros.
    const Case cases[] = {
        {"Home | 17145551234", "46701234567", "17145551234", "46701234567"},
        {"0017145551234", "+46 (70) 123-45", "17145551234", "467012345"},
        {"Work | +1 (714) 555-1234", "46", "17145551234", "46"},
        {"Home | 0046 70-123", "", "4670123", "00000000000"},
        {"46701", "a5", "46701", "00000000000"},
        {"46701", "Pelmora", "46701", "00000000000"},
    };
    const ServiceConfig service;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recipientText);
        SCOPED_TRACE(c.sender);
        // A fresh SettingsState each round, since the previous round's request rewrote the sender.
        SettingsState settings;
        settings.userId = QStringLiteral("demo");
        settings.userPin = QStringLiteral("1234");
        settings.sender = QLatin1String(c.sender);
        const ServiceRequest request =
            buildRingtoneRequest(service, settings, recipientNumberOf(QLatin1String(c.recipientText)), QStringLiteral("00"));
        EXPECT_EQ(request.body, QStringLiteral("N=") + QLatin1String(c.number) + QStringLiteral("&UID=demo&O=")
                                    + QLatin1String(c.sentSender)
                                    + QStringLiteral("&PW=1234&VER=2.01&M=|010706050415810000|00"));
        // The cleaned sender stays for later requests.
        EXPECT_EQ(settings.sender, QLatin1String(c.sentSender));
    }
}

TEST(FolderOfTest, KeepsThePathUpToItsLastSlash)
{
    struct Case
    {
        const char *path;
        const char *folder;
    };
    // Only a forward slash counts. A Windows path with backslashes has no folder, and a path
    // already ending in a slash is kept whole.
    const Case cases[] = {
        {"/home/ann/tunes/song.txt", "/home/ann/tunes/"},
        {"/song.txt", "/"},
        {"song.txt", ""},
        {"", ""},
        {"/home/ann/tunes/", "/home/ann/tunes/"},
        {"C:\\tunes\\song.txt", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folderOf(QLatin1String(c.path)), QLatin1String(c.folder));
    }
}

} // namespace
} // namespace pelmora
