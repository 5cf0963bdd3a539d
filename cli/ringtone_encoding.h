#pragma once

#include <string>
#include <vector>

namespace pelmora::cli {

// `encode ringtone FILE`: the ringtone's message field on standard output,
// or the refusal on standard error; FILE "-" reads standard input. The rules
// of pelmora_plain alone, so pelmora-cli runs it without loading Qt.
int encodeRingtone(const std::vector<std::string> &arguments);

inline constexpr auto kEncodeRingtoneUsage = "encode ringtone FILE";

} // namespace pelmora::cli
