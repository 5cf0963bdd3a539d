#pragma once

#include <QString>

namespace pelmora {

// Where the messaging service lives: the read-only [Service] section of
// pelmora.ini, with compiled-in defaults. The program never writes it.
struct ServiceConfig
{
    QString Host = QStringLiteral("www.pelmora.com");
    int HttpPort = 80;
    int HttpsPort = 443;
    QString SiteName = QStringLiteral("Pelmora");
    QString WebAddress = QStringLiteral("www.pelmora.com");
    QString Email = QStringLiteral("support@pelmora.com");

    // The message page, always written with the "http" scheme; the transfer
    // control's protocol decides HTTP or HTTPS.
    QString messagePageUrl() const;
};

class Profile;
ServiceConfig readServiceConfig(const Profile &profile);

} // namespace pelmora
