#pragma once

namespace pelmora::cli {

// Exit statuses of pelmora-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1; // the program's own refusal message went to standard error
inline constexpr int kExitUsage = 2;
inline constexpr int kExitServiceRefused = 3; // the service answered at least one send with an error code
inline constexpr int kExitNoAnswer = 4;       // no reply within the time-out, or the transfer failed

} // namespace pelmora::cli
