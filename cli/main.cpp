/*
 * Entry point of the Qt command-line program. It sets the application names the window uses and
 * applies any PELMORA_TIMING override to the shared timing. It then looks up the registered
 * command whose words begin the arguments and runs it with the words that remain. printHelp lists
 * the usage line of every command in the order commands() gives them, followed by the option and
 * exit-status text. Without arguments, help goes to standard error with the usage status. With
 * --help or -h first, it goes to standard output with status 0.
 */
#include "command.h"

#include "base/timing.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

namespace pelmora::cli {

namespace {

void printHelp(QTextStream &out)
{
    out << "Usage:\n";
    // Each registered command adds its own usage line, so a new command appears here without
    // changes to this text.
    for (const Command &c : commands())
        out << "  pelmora-cli " << c.usage << '\n';
    out << "  pelmora-cli --help\n"
        << "\nSEND OPTIONS:\n"
        << "  --folder DIR    the data folder (settings, account, phone book, history);\n"
        << "                  without it, the one the window uses\n"
        << "  --ca-file FILE  also trust the certificates in FILE (PEM) for HTTPS\n"
        << "  --json          one JSON object per recipient instead of the status lines\n"
        << "A RECIPIENT is a phone number or a name in the phone book (several are\n"
        << "separated by \",\" or \";\"); TEXT or FILE \"-\" reads standard input.\n"
        << "Sends go one after the other, with the window's time-out and the pause\n"
        << "between the parts of a picture message.\n"
        << "\nPICTURE OPTIONS (convert picture, encode logo|group|picture), as the\n"
        << "Picture tab's Adjust picture panel makes them:\n"
        << "  --fit corner    the image's top-left pixels, one for one (the default)\n"
        << "  --fit scale     the whole image scaled to fit, centred: 72 x 14 for a logo,\n"
        << "                  NOL or NGG, 72 x 28 for a picture message\n"
        << "  --threshold N   grey level 0-255 at or below which a pixel is black\n"
        << "                  (default 18: the tab's own rule)\n"
        << "  --dither        grey levels as dots (Floyd-Steinberg); no --threshold\n"
        << "  --invert        black and white swapped\n"
        << "\nExit status: 0 done (every message sent), 1 refused before sending (the\n"
        << "reason goes to standard error), 2 usage error, 3 the service refused at\n"
        << "least one message, 4 no answer or a transfer error for at least one.\n";
}

// PELMORA_TIMING="replyTick=40,timeoutTicks=20,restoreWait=60,partPause=30"
// (milliseconds) replaces the waits, so tests can run the time-out and the
// pause between picture-message parts quickly. Unknown keys are ignored.
void applyTimingOverride(const QString &settings)
{
    // The values are written through the reference timing() returns, so every later wait in this
    // run uses them.
    Timing &t = timing();
    // Empty items are skipped, so "partPause=30,,replyTick=40" still sets both keys.
    for (const QString &item : settings.split(u',', Qt::SkipEmptyParts)) {
        const QString key = item.section(u'=', 0, 0).trimmed();
        bool ok = false;
        // section(u'=', 1) takes everything after the first '=', so "partPause=30" gives 30. An
        // item with no '=' gives an empty value, which fails toInt and is skipped.
        const int value = item.section(u'=', 1).trimmed().toInt(&ok);
        // Non-numbers and negative values keep the default; zero is accepted.
        if (!ok || value < 0)
            continue;
        if (key == u"replyTick")
            t.replyTick = std::chrono::milliseconds(value);
        else if (key == u"timeoutTicks")
            t.timeoutTicks = value;
        else if (key == u"restoreWait")
            t.restoreWait = std::chrono::milliseconds(value);
        else if (key == u"partPause")
            t.partPause = std::chrono::milliseconds(value);
    }
}

} // namespace

} // namespace pelmora::cli

int main(int argc, char **argv)
{
    using namespace pelmora::cli;
    QCoreApplication app(argc, argv);
    // The window's names: the same per-user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("pelmora"));
    // An unset variable gives an empty string, which changes nothing.
    applyTimingOverride(QProcessEnvironment::systemEnvironment().value(QStringLiteral("PELMORA_TIMING")));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    // The program name is dropped. For "send text --to 5551 hi", findCommand picks the send text
    // command by its two words, and that command receives "--to 5551 hi".
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(err);
        return kExitUsage;
    }
    // Only the first argument is checked, so "send text --help" reaches the send command instead.
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printHelp(out);
        return kExitOk;
    }
    if (const Command *command = findCommand(args))
        return command->run(args.mid(command->words.size()), out, err);
    // The whole argument list is quoted back before the help text.
    err << "pelmora-cli: unknown command \"" << args.join(u' ') << "\"\n";
    printHelp(err);
    return kExitUsage;
}
