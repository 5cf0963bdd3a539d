/*
 * Builds the browser address of a service page from the account, the program version, useHttps and
 * the service host and ports.
 */
#include "service/service_pages.h"

#include "service/service_config.h"
#include "base/settings_state.h"
#include "service/request_builder.h"

namespace pelmora {

QUrl servicePageUrl(const QString &page, const SettingsState &settings, const ServiceConfig &service)
{
    // The libraries spell the PIN key "PW", the other pages "PWD".
    const bool library = page == QLatin1String(ServicePage::kPictureLibrary)
        || page == QLatin1String(ServicePage::kRingtoneLibrary);
    QString query;
    // Only the sign-up page gets this fixed prefix before the account fields.
    if (page == QLatin1String(ServicePage::kSignUp))
        query = QStringLiteral("UType=New&AssetNum=PLMR02&");
    query += QStringLiteral("UID=") + percentEncodeValue(settings.userId)
        + (library ? QStringLiteral("&PW=") : QStringLiteral("&PWD=")) + percentEncodeValue(settings.userPin)
        + QStringLiteral("&Ver=") + percentEncodeValue(settings.appVersion);

    const bool https = settings.useHttps;
    const int port = https ? service.httpsPort : service.httpPort;
    QString authority = service.host;
    if (port != (https ? 443 : 80))
        authority += u':' + QString::number(port);
    const QString text = (https ? QStringLiteral("https://") : QStringLiteral("http://")) + authority + u'/' + page
        + u'?' + query;
    // The query is already percent-encoded, so the text is parsed as encoded; in strict mode a
    // malformed address gives an invalid QUrl rather than a repaired one.
    return QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
}

} // namespace pelmora
