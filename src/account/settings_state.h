#pragma once

#include "base/version.h"

#include <QString>

namespace pelmora {

// The one record of settings and account values, owned by the main window.
struct SettingsState
{
    QString AppFolder;               // ends in "/"
    QString AppVersion = QString::fromLatin1(kAppVersion);
    QString ProxyAdress;
    QString ProxyPort = QStringLiteral("80");
    QString Proxy = QStringLiteral("0");        // "1" = through the proxy server
    QString Sendernumber = QStringLiteral("0000000000");
    bool UseHttps = false;
    QString UserId;
    QString UserPin;
    QString FirstRunMarker;          // "User", "Pelm" or empty

    QString proxyText() const { return ProxyAdress + u':' + ProxyPort; }
    bool useProxy() const { return Proxy == u"1"; }
};

// Placeholder user IDs of an account that has not been set up yet.
inline constexpr auto kSignUpPlaceholder = "username";
inline constexpr auto kSetupPlaceholder = "dadivorovoz";

// "User" for the sign-up placeholder, "Pelm" for the other one, else empty.
QString firstRunMarkerFor(const QString &userId);

} // namespace pelmora
