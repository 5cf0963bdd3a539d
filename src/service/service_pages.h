#pragma once

#include <QString>
#include <QUrl>

namespace pelmora {

struct ServiceConfig;
struct SettingsState;

// The service's web pages, opened in the browser with the account and the
// program version in the query.
namespace ServicePage {
inline constexpr auto kBuy = "buy/buy.asp";
inline constexpr auto kPictureLibrary = "logolib/logo.asp";
inline constexpr auto kRingtoneLibrary = "ringlib/ring.asp";
inline constexpr auto kUpgrade = "upgrade/upgrade.asp";
inline constexpr auto kSignUp = "signup.asp";
} // namespace ServicePage

// Scheme by useHttps, the service host (and its port when it is not the
// scheme's own), the page and its query. Values are percent-encoded so a PIN
// holding "&" or "#" cannot cut the address.
QUrl servicePageUrl(const QString &page, const SettingsState &settings, const ServiceConfig &service);

} // namespace pelmora
