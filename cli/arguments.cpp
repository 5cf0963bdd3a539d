/*
 * Splits a command's argument list into options that take a value, flags, and positional
 * arguments, and reads back an option's last value. parseArguments walks the list once. It stops
 * at the first argument that does not fit and leaves error set, with the rest unparsed.
 * Single-dash words such as "-v" or "-" are positional.
 */
#include "arguments.h"

namespace pelmora::cli {

QString Arguments::value(const QString &option) const
{
    const QStringList given = values.value(option);
    // With "--to ott --to wav" this gives "wav". An absent option gives an empty list and so empty
    // text.
    return given.isEmpty() ? QString() : given.last();
}

Arguments parseArguments(const QStringList &arguments, const QStringList &valueOptions,
                         const QStringList &flagOptions)
{
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The "--" itself is dropped, and everything after it becomes positional, even words such
        // as "--json".
        if (argument == u"--") {
            parsed.positional += arguments.mid(i + 1);
            break;
        }
        if (!argument.startsWith(u"--")) {
            parsed.positional.append(argument);
            continue;
        }
        const qsizetype eq = argument.indexOf(u'=');
        // The argument starts with "--", so eq is never 0. "--to=ott" gives the name "--to" and
        // the value "ott"; without '=' the whole word is the name.
        const QString name = eq > 0 ? argument.left(eq) : argument;
        // A flag written with '=', such as "--json=1", is not taken as a flag; it goes on to the
        // value-option check.
        if (flagOptions.contains(name) && eq < 0) {
            parsed.flags.insert(name);
            continue;
        }
        if (!valueOptions.contains(name)) {
            parsed.error = QStringLiteral("unknown option ") + name;
            return parsed;
        }
        if (eq > 0) {
            parsed.values[name].append(argument.mid(eq + 1));
        } else if (i + 1 < arguments.size()) {
            // The next word is taken as the value whatever it looks like, so "--to --json" stores
            // "--json".
            parsed.values[name].append(arguments.at(++i));
        } else {
            parsed.error = name + QStringLiteral(" needs a value");
            return parsed;
        }
    }
    return parsed;
}

} // namespace pelmora::cli
