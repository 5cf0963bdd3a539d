#pragma once

#include "service/message_kind.h"

#include <QString>

#include <optional>

namespace pelmora {

// The balance line under the status line.
struct BalanceLine
{
    QString text;
    bool red = false;
};

// What interpretReply reads of the transmission in flight.
struct ReplyContext
{
    MessageKind kind = MessageKind::Text;
    int partIndex = 0; // of a picture message: 0, 1 or 2
    QString appVersion;
};

// What a reply means to the user.
struct ReplyOutcome
{
    std::optional<QString> status; // empty: the status line stays as it is
    bool failed = false;           // an error code: the transmission ends failed
    BalanceLine balance;
    bool newerVersion = false;
};

struct ReplyFields
{
    QString code;
    std::optional<QString> balance; // absent with fewer than two commas
    QString version;
};

// "code,balance,version": the text before the first comma, then before the
// next comma, then the rest.
ReplyFields splitReply(const QString &reply);

// " You have N message left to send" in black for a number above 0;
// " No messages left" in red for 0 or less, a missing or a non-numeric field.
BalanceLine balanceLineFor(const std::optional<QString> &balanceField);

// Ordinal comparison of the versions without their dots ("2.1" gives "21" > "201").
// Only a version field holding a "." is compared.
bool isNewerVersion(const QString &serviceVersion, const QString &appVersion);

ReplyOutcome interpretReply(const QString &reply, const ReplyContext &context);

inline constexpr auto kNewVersionText = "New updated version can be downloaded!\r\nSelect File Update Pelmora";

} // namespace pelmora
