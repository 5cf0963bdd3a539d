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

// Start-up: the five settings in their order, then the account and the marker.
void loadSettings(SettingsState &settings);
// The five settings writes in their order (HTTPS, sender, proxyAddress, proxyPort, Proxy).
void saveSettings(const SettingsState &settings);

ServiceConfig loadServiceConfig(const SettingsState &settings);

} // namespace pelmora
