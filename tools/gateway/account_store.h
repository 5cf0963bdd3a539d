#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::gateway {

struct Account
{
    std::string userId;
    std::string pin;
    int balance = 0;
};

// The service's accounts and their balances, shared by all connections.
// Balances live in memory; the file is never written.
class AccountStore
{
public:
    enum class ChargeOutcome { Charged, BadAccount, NoBalance };
    struct Charge
    {
        ChargeOutcome outcome = ChargeOutcome::BadAccount;
        int balance = 0; // after the charge; 0 for a bad account
    };

    AccountStore() = default;
    explicit AccountStore(std::vector<Account> accounts);

    // Lines "USER,PIN,BALANCE"; blanks around the fields are dropped, empty
    // lines and lines starting with "#" skipped. Empty error on success.
    static std::vector<Account> parse(const std::string &text, std::string &error);
    static std::optional<std::vector<Account>> readFile(const std::string &path, std::string &error);

    // The balance of a valid account.
    std::optional<int> balance(const std::string &userId, const std::string &pin) const;
    // Takes one message off the balance when there is one left.
    Charge charge(const std::string &userId, const std::string &pin);
    std::size_t size() const;

private:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    // The index of the account when the user ID and PIN match one.
    std::size_t find(const std::string &userId, const std::string &pin) const;

    mutable std::mutex m_mutex;
    std::vector<Account> m_accounts;
};

} // namespace pelmora::gateway
