/*
 * Converts SendKind to the names the history stores and back, through a single table. It folds the
 * six send kinds into the transmission's coarser MessageKind. It also reads the recipient number
 * actually sent from the built service requests.
 */
#include "history/outgoing_message.h"

#include "service/request_builder.h"

#include <QUrlQuery>

#include <array>
#include <utility>

namespace pelmora {

namespace {

// One table serves both directions, so each name read back gives the kind it was written from.
constexpr std::array<std::pair<SendKind, const char *>, 6> kKindNames = {{
    {SendKind::Text, "text"},
    {SendKind::Flash, "flash"},
    {SendKind::Ringtone, "ringtone"},
    {SendKind::OperatorLogo, "logo"},
    {SendKind::GroupGraphic, "group"},
    {SendKind::PictureMessage, "picture"},
}};

} // namespace

QString sendKindName(SendKind kind)
{
    for (const auto &[known, name] : kKindNames) {
        if (known == kind)
            return QString::fromLatin1(name);
    }
    // A value not in the table gives an empty name.
    return {};
}

std::optional<SendKind> sendKindFromName(const QString &name)
{
    for (const auto &[kind, known] : kKindNames) {
        if (name == QLatin1String(known))
            return kind;
    }
    return std::nullopt;
}

// Text and Flash both travel as Text. Operator and group logos both travel as Picture, and only a
// picture message maps to PictureMessage.
MessageKind messageKindOf(SendKind kind)
{
    switch (kind) {
    case SendKind::Text:
    case SendKind::Flash:
        return MessageKind::Text;
    case SendKind::Ringtone:
        return MessageKind::Ringtone;
    case SendKind::OperatorLogo:
    case SendKind::GroupGraphic:
        return MessageKind::Picture;
    case SendKind::PictureMessage:
        // Leaves the switch to reach the return below, which also covers any value outside the
        // enumerators.
        break;
    }
    return MessageKind::PictureMessage;
}

QString sentRecipientNumber(const QList<ServiceRequest> &requests)
{
    if (requests.isEmpty())
        return {};
    // Only the first request's body is read, parsed as a URL query. For example "a=1&N=%2B12345"
    // gives "+12345". The result is empty when there is no request or no field N.
    return QUrlQuery(requests.first().body).queryItemValue(QStringLiteral("N"), QUrl::FullyDecoded);
}

} // namespace pelmora
