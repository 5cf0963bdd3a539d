#pragma once

#include <QString>

namespace pelmora {

// Where the messaging service lives: the read-only [Service] section of
// pelmora.ini, with compiled-in defaults. The program never writes it.
struct ServiceConfig
{
    QString host = QStringLiteral("www.pelmora.com");
    int httpPort = 80;
    int httpsPort = 443;
    QString siteName = QStringLiteral("Pelmora");
    QString webAddress = QStringLiteral("www.pelmora.com");
    QString email = QStringLiteral("support@pelmora.com");

    // The message page, always written with the "http" scheme; the transfer
    // control's protocol decides HTTP or HTTPS.
    QString messagePageUrl() const;
};

class Profile;
ServiceConfig readServiceConfig(const Profile &profile);

} // namespace pelmora
