#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace pelmora {

// The most a data file (phone book, settings, account, operator and country
// lists) may hold. The files the program writes or ships are a few
// kilobytes; a phone book of a hundred thousand entries still fits. A larger
// file is not read at all, so no file can take the memory or the time.
inline constexpr qint64 kMaxDataFileBytes = 4 * 1024 * 1024;

enum class TextFileStatus {
    Read,
    Unreadable, // missing, or cannot be opened or read
    TooLarge,   // holds more than the limit; nothing of it was kept
};

struct TextFileContents
{
    TextFileStatus status = TextFileStatus::Unreadable;
    QString text; // empty unless status is Read
};

// The text of a file of at most maxBytes bytes (UTF-8, or Windows-1252 when
// not valid UTF-8); at most maxBytes + 1 bytes are ever read.
TextFileContents readTextFileLimited(const QString &path, qint64 maxBytes);
// The same from an open device, standard input for example.
TextFileContents readTextLimited(QIODevice &device, qint64 maxBytes);

// Where one line of a text lies, without its line end.
struct LineSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const LineSpan &, const LineSpan &) = default;
};

// Lines of a text, split at CR LF, LF or a lone CR. A final line end
// does not start another, empty line.
QList<LineSpan> lineSpans(QStringView text);
QStringList splitLines(const QString &text);

// A data file's contents: UTF-8, or Windows-1252 when not valid UTF-8;
// nothing when it cannot be read or holds more than kMaxDataFileBytes.
std::optional<QString> readTextFile(const QString &path);

// Reads a data file as lines; an empty list when it cannot be read or holds
// more than kMaxDataFileBytes.
QStringList readTextFileLines(const QString &path, bool *ok = nullptr);

// Writes lines as UTF-8, each ended by CR LF, replacing the file atomically
// so a crash or a full disk leaves the old file or the new one.
bool writeTextFileAtomically(const QString &path, const QStringList &lines,
                             QFileDevice::Permissions permissions = {});
// The same for lines that are spans of one text.
bool writeTextFileAtomically(const QString &path, QStringView text, const QList<LineSpan> &lines,
                             QFileDevice::Permissions permissions = {});

} // namespace pelmora
