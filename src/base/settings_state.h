#pragma once

#include "base/version.h"

#include <QString>

namespace pelmora {

// The one record of settings and account values, owned by the main window.
struct SettingsState
{
    QString appFolder;               // ends in "/"
    QString appVersion = QString::fromLatin1(kAppVersion);
    QString proxyAddress;
    QString proxyPort = QStringLiteral("80");
    bool useProxy = false;           // through the proxy server
    QString sender = QStringLiteral("0000000000");
    bool useHttps = false;
    QString userId;
    QString userPin;
    QString firstRunMarker;          // "User", "Pelm" or empty

};

// The proxy server a transfer goes through, "address:port" as typed, or
// empty for a direct connection (HttpTransfer::setProxy).
QString proxyServer(bool useProxy, const QString &address, const QString &port);
inline QString proxyServer(const SettingsState &settings)
{
    return proxyServer(settings.useProxy, settings.proxyAddress, settings.proxyPort);
}

// Placeholder user IDs of an account that has not been set up yet.
inline constexpr auto kSignUpPlaceholder = "username";
inline constexpr auto kSetupPlaceholder = "dadivorovoz";

// "User" for the sign-up placeholder, "Pelm" for the other one, else empty.
QString firstRunMarkerFor(const QString &userId);

} // namespace pelmora
