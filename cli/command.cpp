/*
 * Keeps the commands that Registration objects add at start-up and finds the first one whose words
 * begin the arguments. The list is a function-local static, so it exists before any file's
 * registrations append to it.
 */
#include "command.h"

namespace pelmora::cli {

namespace {

QList<Command> &registry()
{
    static QList<Command> list;
    return list;
}

} // namespace

Registration::Registration(Command command)
{
    registry().append(std::move(command));
}

const QList<Command> &commands()
{
    return registry();
}

const Command *findCommand(const QStringList &arguments)
{
    for (const Command &command : registry()) {
        if (arguments.size() >= command.words.size() && arguments.mid(0, command.words.size()) == command.words)
            return &command;
    }
    return nullptr;
}

} // namespace pelmora::cli
