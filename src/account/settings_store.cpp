#include "account/settings_store.h"

#include "account/account_file.h"

namespace pelmora {

Profile settingsProfile(const SettingsState &settings)
{
    return Profile(settings.appFolder + QString::fromLatin1(kSettingsFileName));
}

QString readSetting(const SettingsState &settings, const QString &section, const QString &key,
                    const QString &defaultValue)
{
    return settingsProfile(settings).read(section, key, defaultValue);
}

bool writeSetting(const SettingsState &settings, const QString &section, const QString &key,
                  const QString &value)
{
    return settingsProfile(settings).write(section, key, value);
}

void loadSettings(SettingsState &s)
{
    const Profile profile = settingsProfile(s);
    s.proxyAddress = profile.read(QStringLiteral("TCP"), QStringLiteral("ProxyAdress"), QString());
    s.proxyPort = profile.read(QStringLiteral("TCP"), QStringLiteral("ProxyPort"), QStringLiteral("80"));
    s.useProxy = profile.read(QStringLiteral("TCP"), QStringLiteral("Proxy"), QStringLiteral("0")) == u"1";
    s.sender = profile.read(QStringLiteral("Userinfo"), QStringLiteral("Sendernumber"),
                                  QStringLiteral("0000000000"));
    s.useHttps = profile.read(QStringLiteral("TCP"), QStringLiteral("HTTPS"), QStringLiteral("0")) == u"1";
}

void saveSettings(const SettingsState &s)
{
    const Profile profile = settingsProfile(s);
    profile.write(QStringLiteral("TCP"), QStringLiteral("HTTPS"), s.useHttps ? QStringLiteral("1") : QStringLiteral("0"));
    profile.write(QStringLiteral("Userinfo"), QStringLiteral("Sendernumber"), s.sender);
    profile.write(QStringLiteral("TCP"), QStringLiteral("ProxyAdress"), s.proxyAddress);
    profile.write(QStringLiteral("TCP"), QStringLiteral("ProxyPort"), s.proxyPort);
    profile.write(QStringLiteral("TCP"), QStringLiteral("Proxy"), s.useProxy ? QStringLiteral("1") : QStringLiteral("0"));
}

ServiceConfig loadServiceConfig(const SettingsState &settings)
{
    return readServiceConfig(settingsProfile(settings));
}

} // namespace pelmora
