#pragma once

#include "base/profile.h"
#include "service/service_config.h"
#include "base/settings_state.h"

namespace pelmora {

inline constexpr auto kSettingsFileName = "pelmora.ini";

// The settings file of an appFolder.
Profile settingsProfile(const SettingsState &settings);

// readSetting/writeSetting against appFolder + "pelmora.ini".
QString readSetting(const SettingsState &settings, const QString &section, const QString &key,
                    const QString &defaultValue);
bool writeSetting(const SettingsState &settings, const QString &section, const QString &key,
                  const QString &value);

// Start-up: the five settings, from one read of the file. Proxy and HTTPS
// are on only when stored as exactly "1".
void loadSettings(SettingsState &settings);
// The same from the file read already (settingsProfile), which the
// [Service] section comes from too.
void loadSettings(SettingsState &settings, const Profile &profile);
// The five settings in their order (HTTPS, sender, proxyAddress, proxyPort,
// Proxy), written in one replacement of the file. False when the file could
// not be written, or exists and could not be read (it is then left alone).
bool saveSettings(const SettingsState &settings);

ServiceConfig loadServiceConfig(const SettingsState &settings);

} // namespace pelmora
