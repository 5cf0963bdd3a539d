#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelmora {

// Lines of a text, split at CR LF, LF or a lone CR. A final line end
// does not start another, empty line.
QStringList splitLines(const QString &text);

// A text file's contents: UTF-8, or Windows-1252 when not valid UTF-8;
// nothing when it cannot be read.
std::optional<QString> readTextFile(const QString &path);

// Reads a text file (UTF-8, or Windows-1252 when not valid UTF-8) as lines;
// an empty list when it cannot be read.
QStringList readTextFileLines(const QString &path, bool *ok = nullptr);

// Writes lines as UTF-8, each ended by CR LF, replacing the file atomically
// so a crash or a full disk leaves the old file or the new one.
bool writeTextFileAtomically(const QString &path, const QStringList &lines,
                             QFileDevice::Permissions permissions = {});

} // namespace pelmora
