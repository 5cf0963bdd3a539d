// pelmora-cli-core: the commands that need nothing but Qt Core (the
// ringtone's), with no application object, so converting a ringtone never
// loads the picture, network and account libraries; pelmora-cli hands it
// `convert ringtone`. Any other command goes on to pelmora-cli-full.

#include "command.h"
#include "hand_over.h"

#include <QStringList>
#include <QTextStream>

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
    return handOver("pelmora-cli-full", argv);
}
