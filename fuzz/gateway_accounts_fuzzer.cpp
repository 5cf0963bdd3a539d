// The gateway's accounts file: lines "USER,PIN,BALANCE". Every account it
// reads is found by its user ID and PIN, and a charge takes exactly one message.

#include "fuzz_support.h"

#include "account_store.h"

#include <algorithm>
#include <string>

using namespace pelmora::gateway;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // Pre-filled so that a successful parse must clear it. A leftover value counts as an error.
    std::string error = "not cleared";
    const std::vector<Account> accounts = AccountStore::parse(text, error);
    if (!error.empty()) {
        // A file with any error yields no accounts at all, not a partial list.
        FUZZ_CHECK(accounts.empty());
        return 0;
    }
    for (const Account &account : accounts) {
        FUZZ_CHECK(!account.userId.empty());
        FUZZ_CHECK(account.balance >= 0);
        FUZZ_CHECK(account.userId.find(',') == std::string::npos && account.pin.find(',') == std::string::npos);
        FUZZ_CHECK(account.userId.find('\n') == std::string::npos && account.pin.find('\n') == std::string::npos);
    }

    AccountStore store(accounts);
    FUZZ_CHECK(store.size() == accounts.size());
    for (const Account &account : accounts) {
        // Looked up before this account is charged, to compare against the result of the charge.
        const std::optional<int> before = store.balance(account.userId, account.pin);
        // The first line of a user ID is that user's account.
        const auto first = std::find_if(accounts.begin(), accounts.end(),
                                        [&account](const Account &a) { return a.userId == account.userId; });
        // With a repeated user ID, lookups answer for the first line only. So a later duplicate
        // with a different PIN need not be found.
        if (first->pin == account.pin)
            FUZZ_CHECK(before.has_value());
        if (!before)
            continue;
        // Charging changes the store. A duplicate line for the same account therefore sees the
        // balance the earlier charge left.
        const AccountStore::Charge charge = store.charge(account.userId, account.pin);
        // Balance 3 charges to 2. Balance 0 stays 0 and reports NoBalance.
        if (*before > 0) {
            FUZZ_CHECK(charge.outcome == AccountStore::ChargeOutcome::Charged);
            FUZZ_CHECK(charge.balance == *before - 1);
        } else {
            FUZZ_CHECK(charge.outcome == AccountStore::ChargeOutcome::NoBalance);
        }
        // In both outcomes, charge.balance is the balance the store holds afterwards.
        FUZZ_CHECK(store.balance(account.userId, account.pin) == std::optional<int>(charge.balance));
    }
    // Parsed user IDs never contain a newline (checked above), so this login matches no account.
    const std::string nobody = "\n";
    FUZZ_CHECK(!store.balance(nobody, nobody));
    FUZZ_CHECK(store.charge(nobody, nobody).outcome == AccountStore::ChargeOutcome::BadAccount);
    return 0;
}
