/*
 * Derives two settings values: the proxy server text a transfer uses and the first-run marker a
 * placeholder user ID selects.
 */
#include "base/settings_state.h"

namespace pelmora {

QString proxyServer(bool useProxy, const QString &address, const QString &port)
{
    return useProxy ? address + u':' + port : QString();
}

QString firstRunMarkerFor(const QString &userId)
{
    if (userId == QLatin1String(kSetupPlaceholder))
        return QStringLiteral("Pelm");
    if (userId == QLatin1String(kSignUpPlaceholder))
        return QStringLiteral("User");
    return {};
}

} // namespace pelmora
