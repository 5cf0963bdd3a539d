/*
 * Reads the [Service] section of a profile into a ServiceConfig field by field, keeping the
 * struct's defaults, and builds the message page address from the host alone.
 */
#include "service/service_config.h"

#include "base/profile.h"

namespace pelmora {

QString ServiceConfig::messagePageUrl() const
{
    // No port here: NetworkTransfer::effectiveUrl sets scheme and port per request.
    return QStringLiteral("http://") + host + QStringLiteral("/sms/sms.asp");
}

ServiceConfig readServiceConfig(const Profile &profile)
{
    ServiceConfig config;
    const auto text = [&](const char *key, const QString &fallback) {
        const QString value = profile.read(QStringLiteral("Service"), QString::fromLatin1(key), fallback);
        // An empty value counts as missing, so "Host=" keeps the default host.
        return value.isEmpty() ? fallback : value;
    };
    const auto port = [&](const char *key, int fallback) {
        bool ok = false;
        const int value = profile.read(QStringLiteral("Service"), QString::fromLatin1(key), QString()).toInt(&ok);
        // Only 1 to 65535 is taken: "HttpPort=0" or "HttpPort=web" keeps 80.
        return ok && value > 0 && value < 65536 ? value : fallback;
    };
    config.host = text("Host", config.host);
    config.httpPort = port("HttpPort", config.httpPort);
    config.httpsPort = port("HttpsPort", config.httpsPort);
    config.siteName = text("SiteName", config.siteName);
    config.webAddress = text("WebAddress", config.webAddress);
    config.email = text("Email", config.email);
    return config;
}

} // namespace pelmora
