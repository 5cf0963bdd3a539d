#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace pelmora::cli {

// A command's arguments: options with a value ("--to X" or "--to=X", each
// use kept), flags ("--json"), and the rest in order. "--" ends the
// options; "-" is an ordinary argument (standard input).
struct Arguments
{
    QHash<QString, QStringList> values;
    QSet<QString> flags;
    QStringList positional;
    QString error; // the first argument that does not fit; empty when all do

    bool ok() const { return error.isEmpty(); }
    bool has(const QString &option) const { return values.contains(option) || flags.contains(option); }
    // The last value given for the option, or empty text.
    QString value(const QString &option) const;
};

Arguments parseArguments(const QStringList &arguments, const QStringList &valueOptions,
                         const QStringList &flagOptions);

} // namespace pelmora::cli
