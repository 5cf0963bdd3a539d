#include "service/service_config.h"

#include "base/profile.h"

namespace pelmora {

QString ServiceConfig::messagePageUrl() const
{
    return QStringLiteral("http://") + Host + QStringLiteral("/sms/sms.asp");
}

ServiceConfig readServiceConfig(const Profile &profile)
{
    ServiceConfig config;
    const auto text = [&](const char *key, const QString &fallback) {
        const QString value = profile.read(QStringLiteral("Service"), QString::fromLatin1(key), fallback);
        return value.isEmpty() ? fallback : value;
    };
    const auto port = [&](const char *key, int fallback) {
        bool ok = false;
        const int value = profile.read(QStringLiteral("Service"), QString::fromLatin1(key), QString()).toInt(&ok);
        return ok && value > 0 && value < 65536 ? value : fallback;
    };
    config.Host = text("Host", config.Host);
    config.HttpPort = port("HttpPort", config.HttpPort);
    config.HttpsPort = port("HttpsPort", config.HttpsPort);
    config.SiteName = text("SiteName", config.SiteName);
    config.WebAddress = text("WebAddress", config.WebAddress);
    config.Email = text("Email", config.Email);
    return config;
}

} // namespace pelmora
