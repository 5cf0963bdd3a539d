#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

namespace pelmora::cli {

// "pelmora-cli: why" and the command's usage line on standard error; the
// usage exit status.
int usage(QTextStream &err, const char *line, const QString &why);

// A message box's text, as this system writes a line break, on standard
// error; the refusal exit status.
int refuse(QTextStream &err, QString message);

// Writes the whole file, replacing out atomically through save; "-" is
// standard output.
int writeOut(const QString &out, const QByteArray &bytes, bool (*save)(const QString &, const QByteArray &),
             QTextStream &err);

} // namespace pelmora::cli
