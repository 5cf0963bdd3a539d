#pragma once

#include "exit_codes.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace pelmora::cli {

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
