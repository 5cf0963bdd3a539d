#pragma once

#include "account_store.h"
#include "delivery_log.h"
#include "form_fields.h"
#include "smart_messaging.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pelmora::gateway {

// Reply codes of the message page.
inline constexpr const char *kCodeSent = "01";
inline constexpr const char *kCodeAccountOk = "81";
inline constexpr const char *kCodeTemporaryFailure = "95";
inline constexpr const char *kCodeBadRecipient = "96";
inline constexpr const char *kCodeParameterError = "97";
inline constexpr const char *kCodeNoBalance = "98";
inline constexpr const char *kCodeBadAccount = "99";

// The message page's rules: checks a request, charges the account, delivers
// the message to the log and words the reply "code,balance,version".
// Concatenated parts are joined by their reference and delivered as one
// message when the last one arrives.
class MessageDesk
{
public:
    MessageDesk(AccountStore &accounts, DeliveryLog &log, std::string version);

    std::string handle(const FormFields &fields);

    // The reply line for a code; the balance of a valid account, else 0.
    std::string reply(const std::string &code, const FormFields &fields) const;
    std::string reply(const std::string &code, int balance) const;

private:
    struct Sender
    {
        std::string user;
        std::string recipient;
        std::string sender;
        std::string version;
    };
    struct PendingMessage
    {
        std::map<int, Octets> parts; // by sequence number
        std::map<int, std::string> fields;
        std::chrono::steady_clock::time_point started;
    };

    void deliverText(const Sender &from, const std::string &field, int balance);
    void deliverPayload(const Sender &from, const std::string &field, const HexPayload &payload, int balance);
    void deliverDecoded(const Sender &from, std::optional<int> port, const Octets &data, QJsonObject entry,
                        int balance);
    void deliverRaw(const Sender &from, QJsonObject entry, const std::string &why, const std::string &shownField,
                    int balance);
    QJsonObject baseEntry(const Sender &from, const char *kind, int balance) const;
    static std::string heading(const char *what, const Sender &from, int balance);

    AccountStore &m_accounts;
    DeliveryLog &m_log;
    std::string m_version;
    std::mutex m_pendingMutex;
    std::map<std::string, PendingMessage> m_pending;
};

} // namespace pelmora::gateway
