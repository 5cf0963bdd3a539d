#include "command.h"

#include <QCoreApplication>

#include <cstdio>

namespace pelmora::cli {

namespace {

QList<Command> &registry()
{
    static QList<Command> list;
    return list;
}

void printHelp(QTextStream &out)
{
    out << "Usage:\n";
    for (const Command &c : commands())
        out << "  pelmora-cli " << c.usage << '\n';
    out << "  pelmora-cli --help\n"
        << "\nExit status: 0 done, 1 refused (the reason goes to standard error), 2 usage error.\n";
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

} // namespace pelmora::cli

int main(int argc, char **argv)
{
    using namespace pelmora::cli;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(err);
        return kExitUsage;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printHelp(out);
        return kExitOk;
    }
    for (const Command &command : commands()) {
        if (args.size() >= command.words.size() && args.mid(0, command.words.size()) == command.words)
            return command.run(args.mid(command.words.size()), out, err);
    }
    err << "pelmora-cli: unknown command \"" << args.join(u' ') << "\"\n";
    printHelp(err);
    return kExitUsage;
}
