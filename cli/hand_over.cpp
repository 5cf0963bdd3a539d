/*
 * Finds a helper program from this program's own location and replaces the running process with
 * it. helperProgram reads /proc/self/exe, looks for the helper in the same folder first, and
 * otherwise builds a path under libexec/pelmora next to that folder's parent. handOver then runs
 * the result with execv.
 */
#include "hand_over.h"

#include "exit_codes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace pelmora::cli {

namespace {

std::filesystem::path helperProgram(const char *name)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the search starts from the current folder instead of failing.
    const std::filesystem::path dir = error ? std::filesystem::path(".") : self.parent_path();
    const std::filesystem::path beside = dir / name;
    if (std::filesystem::exists(beside, error))
        return beside;
    // This path is returned without checking that it exists; a missing helper shows up as execv's
    // error.
    return dir.parent_path() / "libexec" / "pelmora" / name;
}

} // namespace

int handOver(const char *name, char **argv)
{
    const std::string program = helperProgram(name).string();
    // execv returns only on failure. On success argv, including argv[0], reaches the helper
    // unchanged, so it sees the same command line.
    execv(program.c_str(), argv);
    std::fprintf(stderr, "pelmora-cli: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return kExitRefused;
}

} // namespace pelmora::cli
