#pragma once

namespace pelmora::cli {

// Runs the helper program `name` in place of this one with the same
// arguments: the one beside this program in a build tree, under
// libexec/pelmora once installed. Returns only when it cannot be started,
// with the exit status to end with, the reason said on standard error.
int handOver(const char *name, char **argv);

} // namespace pelmora::cli
