#pragma once

#include "account_store.h"

#include <optional>
#include <string>

namespace pelmora::gateway {

std::string htmlEscape(const std::string &text);

// The service's web pages that the program opens in the browser, by path
// ("/buy/buy.asp"); nothing for other paths. The query is the raw text after
// "?"; the user ID is shown, the PIN never.
std::optional<std::string> webPage(const std::string &path, const std::string &query, const AccountStore &accounts,
                                   const std::string &version);

// The start page: what the service is and where its pages are.
std::string indexPage(const std::string &version);

} // namespace pelmora::gateway
