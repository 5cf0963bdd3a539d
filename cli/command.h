#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace pelmora::cli {

// Exit statuses of pelmora-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1; // the program's own refusal message went to standard error
inline constexpr int kExitUsage = 2;
inline constexpr int kExitServiceRefused = 3; // the service answered at least one send with an error code
inline constexpr int kExitNoAnswer = 4;       // no reply within the time-out, or the transfer failed

struct Command
{
    QStringList words;  // e.g. {"encode", "ringtone"}
    QString usage;      // one line for --help, after "pelmora-cli "
    std::function<int(const QStringList &arguments, QTextStream &out, QTextStream &err)> run;
};

// Each command file registers its commands at start-up.
struct Registration
{
    explicit Registration(Command command);
};

const QList<Command> &commands();
// The registered command the arguments start with, or nothing.
const Command *findCommand(const QStringList &arguments);

} // namespace pelmora::cli
