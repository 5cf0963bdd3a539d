#include "base/text_file.h"

#include "base/text_codec.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>

namespace pelmora {

QList<LineSpan> lineSpans(QStringView text)
{
    QList<LineSpan> spans;
    // Most files end their lines with LF or CR LF: one count sizes the list.
    spans.reserve(text.count(u'\n') + 1);
    const QChar *const data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        spans.append({start, i - start});
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        spans.append({start, size - start});
    return spans;
}

QStringList splitLines(const QString &text)
{
    // Each line is copied once, whole: a 3 MB phone book splits in a few
    // milliseconds instead of growing 100,000 strings a character at a time.
    const QList<LineSpan> spans = lineSpans(text);
    QStringList lines;
    lines.reserve(spans.size());
    for (const LineSpan &span : spans)
        lines.append(text.sliced(span.start, span.length));
    return lines;
}

TextFileContents readTextLimited(QIODevice &device, qint64 maxBytes)
{
    QByteArray bytes;
    // One byte past the limit tells a file of exactly the limit from a larger one.
    // Asks for what the device holds (a pipe: a chunk at a time), not for the
    // limit, so a small file never costs a buffer of the limit's size.
    constexpr qint64 kChunk = 64 * 1024;
    while (bytes.size() <= maxBytes) {
        const qint64 wanted = std::min(maxBytes + 1 - bytes.size(), std::max(device.bytesAvailable() + 1, kChunk));
        const QByteArray chunk = device.read(wanted);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > maxBytes)
        return {TextFileStatus::TooLarge, QString()};
    return {TextFileStatus::Read, codec::decodeTextFile(bytes)};
}

TextFileContents readTextFileLimited(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Refused before reading when the size is known; a pipe is counted as it is read.
    if (!file.isSequential() && file.size() > maxBytes)
        return {TextFileStatus::TooLarge, QString()};
    TextFileContents contents = readTextLimited(file, maxBytes);
    if (file.error() != QFileDevice::NoError)
        return {};
    return contents;
}

std::optional<QString> readTextFile(const QString &path)
{
    TextFileContents contents = readTextFileLimited(path, kMaxDataFileBytes);
    if (contents.status != TextFileStatus::Read)
        return std::nullopt;
    return std::move(contents.text);
}

QStringList readTextFileLines(const QString &path, bool *ok)
{
    const std::optional<QString> text = readTextFile(path);
    if (ok)
        *ok = text.has_value();
    return text ? splitLines(*text) : QStringList();
}

namespace {

// The file's bytes: every line in UTF-8 followed by CR LF, encoded in one
// piece rather than line by line.
template <typename LineAt>
QByteArray textFileBytes(qsizetype count, LineAt lineAt)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < count; ++i)
        length += lineAt(i).size() + 2;
    QString joined;
    joined.reserve(length);
    for (qsizetype i = 0; i < count; ++i) {
        joined += lineAt(i);
        joined += u"\r\n";
    }
    // A reader drops one byte-order mark at the start; a text that itself
    // begins with one gets a mark of the file in front, so it reads back whole.
    if (count > 0 && lineAt(0).startsWith(QChar(0xFEFF)))
        return QByteArray("\xEF\xBB\xBF") + joined.toUtf8();
    return joined.toUtf8();
}

bool writeBytesAtomically(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions != QFileDevice::Permissions{} && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool writeTextFileAtomically(const QString &path, const QStringList &lines,
                             QFileDevice::Permissions permissions)
{
    const QByteArray bytes = textFileBytes(lines.size(), [&lines](qsizetype i) { return QStringView(lines[i]); });
    return writeBytesAtomically(path, bytes, permissions);
}

bool writeTextFileAtomically(const QString &path, QStringView text, const QList<LineSpan> &lines,
                             QFileDevice::Permissions permissions)
{
    const QByteArray bytes = textFileBytes(lines.size(), [text, &lines](qsizetype i) {
        return text.sliced(lines[i].start, lines[i].length);
    });
    return writeBytesAtomically(path, bytes, permissions);
}

} // namespace pelmora
