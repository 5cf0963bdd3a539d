// pelmora-cli as started. `encode ringtone`, the command scripts run most,
// is carried out here with the rules of pelmora_plain alone, so it loads no
// Qt library; `convert ringtone` goes to pelmora-cli-core (Qt Core) and every
// other command to pelmora-cli-full.

#include "exit_codes.h"
#include "ringtone_encoding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Beside this program in a build tree, under libexec once installed.
std::filesystem::path helperProgram(const char *name)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path dir = error ? std::filesystem::path(".") : self.parent_path();
    const std::filesystem::path beside = dir / name;
    if (std::filesystem::exists(beside, error))
        return beside;
    return dir.parent_path() / "libexec" / "pelmora" / name;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace pelmora::cli;
    const auto startsWith = [&](const char *first, const char *second) {
        return argc >= 3 && std::strcmp(argv[1], first) == 0 && std::strcmp(argv[2], second) == 0;
    };
    if (startsWith("encode", "ringtone"))
        return encodeRingtone(std::vector<std::string>(argv + 3, argv + argc));
    const char *helper = startsWith("convert", "ringtone") ? "pelmora-cli-core" : "pelmora-cli-full";
    const std::string program = helperProgram(helper).string();
    execv(program.c_str(), argv);
    std::fprintf(stderr, "pelmora-cli: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return kExitRefused;
}
