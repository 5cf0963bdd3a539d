/*
 * Holds the gateway's accounts in memory and takes one message off a balance per charge. parse
 * turns lines of three comma-separated fields into accounts and stops at the first bad line with
 * an error naming its number; readFile reads a whole file and hands it to parse. balance and
 * charge each take the mutex before calling find, which relies on that lock, so a read and a
 * charge never interleave.
 */
#include "account_store.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace pelmora::gateway {

namespace {

std::string trimmed(const std::string &text)
{
    // Trimming the CR as well lets files with CR LF line ends parse like LF ones; an all-blank
    // line becomes empty and is skipped.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

AccountStore::AccountStore(std::vector<Account> accounts)
    : m_accounts(std::move(accounts))
{
}

std::vector<Account> AccountStore::parse(const std::string &text, std::string &error)
{
    std::vector<Account> accounts;
    std::istringstream lines(text);
    std::string line;
    // Every line is counted, including skipped ones, so an error names the line as it appears in
    // the file.
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t first = line.find(',');
        // A line needs exactly two commas: "a,b" fails because there is no second comma, and
        // "a,b,1,2" fails on the third.
        const std::size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        if (second == std::string::npos || line.find(',', second + 1) != std::string::npos) {
            error = "line " + std::to_string(number) + ": expected USER,PIN,BALANCE";
            // Accounts read before the bad line are discarded as well.
            return {};
        }
        // Only the user ID must be non-empty; an empty PIN is accepted.
        Account account{trimmed(line.substr(0, first)), trimmed(line.substr(first + 1, second - first - 1)), 0};
        if (account.userId.empty()) {
            error = "line " + std::to_string(number) + ": empty user ID";
            return {};
        }
        const std::string balance = trimmed(line.substr(second + 1));
        const auto [ptr, ec] = std::from_chars(balance.data(), balance.data() + balance.size(), account.balance);
        // The number must fill the whole field and be at least 0: "5x" fails the end check, "-1"
        // parses but fails the sign check, and a value too large for int fails through ec.
        if (balance.empty() || ec != std::errc() || ptr != balance.data() + balance.size() || account.balance < 0) {
            error = "line " + std::to_string(number) + ": the balance \"" + balance + "\" is not a whole number >= 0";
            return {};
        }
        accounts.push_back(std::move(account));
    }
    // readFile treats a non-empty error as failure, so it is cleared on success.
    error.clear();
    return accounts;
}

std::optional<std::vector<Account>> AccountStore::readFile(const std::string &path, std::string &error)
{
    // Binary mode passes the bytes unchanged; line-end carriage returns are handled by trimmed.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<Account> accounts = parse(text.str(), error);
    if (!error.empty()) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return accounts;
}

std::size_t AccountStore::find(const std::string &userId, const std::string &pin) const
{
    for (std::size_t i = 0; i < m_accounts.size(); ++i) {
        // The first entry with the user ID decides: with a wrong PIN, the search stops there even
        // if a later duplicate has that PIN.
        if (m_accounts[i].userId == userId)
            return m_accounts[i].pin == pin ? i : kNotFound;
    }
    return kNotFound;
}

std::optional<int> AccountStore::balance(const std::string &userId, const std::string &pin) const
{
    const std::lock_guard lock(m_mutex);
    const std::size_t index = find(userId, pin);
    if (index == kNotFound)
        return std::nullopt;
    return m_accounts[index].balance;
}

AccountStore::Charge AccountStore::charge(const std::string &userId, const std::string &pin)
{
    const std::lock_guard lock(m_mutex);
    const std::size_t index = find(userId, pin);
    if (index == kNotFound)
        return {ChargeOutcome::BadAccount, 0};
    Account &account = m_accounts[index];
    // A balance of 0 refuses the charge, leaves the balance as it is and reports it.
    if (account.balance <= 0)
        return {ChargeOutcome::NoBalance, account.balance};
    // The decrement happens under the same lock as the lookup, so two concurrent charges cannot
    // both take the last message.
    --account.balance;
    return {ChargeOutcome::Charged, account.balance};
}

std::size_t AccountStore::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_accounts.size();
}

} // namespace pelmora::gateway
