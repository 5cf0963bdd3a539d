/*
 * Reads and writes the settings file in the application folder: each function builds a Profile for
 * the folder plus kSettingsFileName and works through it. loadSettings fills five fields from the
 * TCP and Userinfo sections, and saveSettings writes the same five back in one list. Switches are
 * stored as "1" or "0", so a save followed by a load gives the same values. loadServiceConfig
 * reads the service configuration from that file too.
 */
#include "account/settings_store.h"

#include "account/account_file.h"

namespace pelmora {

Profile settingsProfile(const SettingsState &settings)
{
    // The folder is joined to the file name with nothing in between, so it must already end in a
    // separator.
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
    // Builds the profile and delegates; start-up calls the two-argument form instead, so one read
    // serves the settings and the service configuration.
    loadSettings(s, settingsProfile(s));
}

void loadSettings(SettingsState &s, const Profile &profile)
{
    s.proxyAddress = profile.read(QStringLiteral("TCP"), QStringLiteral("ProxyAdress"), QString());
    s.proxyPort = profile.read(QStringLiteral("TCP"), QStringLiteral("ProxyPort"), QStringLiteral("80"));
    s.useProxy = profile.isSwitchedOn(QStringLiteral("TCP"), QStringLiteral("Proxy"));
    s.sender = profile.read(QStringLiteral("Userinfo"), QStringLiteral("Sendernumber"), QStringLiteral("0000000000"));
    s.useHttps = profile.isSwitchedOn(QStringLiteral("TCP"), QStringLiteral("HTTPS"));
}

bool saveSettings(const SettingsState &s)
{
    const auto onOff = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // One replacement of the file: a crash leaves all five old values or all five new ones.
    return settingsProfile(s).write({
        {QStringLiteral("TCP"), QStringLiteral("HTTPS"), onOff(s.useHttps)},
        {QStringLiteral("Userinfo"), QStringLiteral("Sendernumber"), s.sender},
        {QStringLiteral("TCP"), QStringLiteral("ProxyAdress"), s.proxyAddress},
        {QStringLiteral("TCP"), QStringLiteral("ProxyPort"), s.proxyPort},
        {QStringLiteral("TCP"), QStringLiteral("Proxy"), onOff(s.useProxy)},
    });
}

ServiceConfig loadServiceConfig(const SettingsState &settings)
{
    return readServiceConfig(settingsProfile(settings));
}

} // namespace pelmora
