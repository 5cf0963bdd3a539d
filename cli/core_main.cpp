// pelmora-cli-core: the commands that need nothing but Qt Core (the
// ringtone's), with no application object, so converting a ringtone never
// loads the picture, network and account libraries; pelmora-cli hands it
// `convert ringtone`. Any other command goes on to pelmora-cli-full.

#include "command.h"

#include <QStringList>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// Beside this program in a build tree, under libexec once installed.
std::filesystem::path fullProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path dir = error ? std::filesystem::path(".") : self.parent_path();
    const std::filesystem::path beside = dir / "pelmora-cli-full";
    if (std::filesystem::exists(beside, error))
        return beside;
    return dir.parent_path() / "libexec" / "pelmora" / "pelmora-cli-full";
}

} // namespace

int main(int argc, char **argv)
{
    using namespace pelmora::cli;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (const Command *command = findCommand(args)) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        out.setEncoding(QStringConverter::Utf8);
        err.setEncoding(QStringConverter::Utf8);
        return command->run(args.mid(command->words.size()), out, err);
    }
    const std::string full = fullProgram().string();
    execv(full.c_str(), argv);
    std::fprintf(stderr, "pelmora-cli: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
    return kExitRefused;
}
