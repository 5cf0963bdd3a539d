#include "base/text_file.h"

#include "base/text_codec.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmora {

namespace {

// The index of the first CR or LF at or after `from`; `size` when none.
// Eight characters at a time where SSE2 is there: a phone book of 100,000
// lines is mostly characters that end nothing.
qsizetype nextLineEnd(const char16_t *data, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(static_cast<short>(u'\r'));
    const __m128i lf = _mm_set1_epi16(static_cast<short>(u'\n'));
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, cr), _mm_cmpeq_epi16(chunk, lf)));
        if (ends != 0)
            return i + std::countr_zero(static_cast<unsigned>(ends)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u'\r' || data[i] == u'\n')
            return i;
    }
    return size;
}

} // namespace

QList<LineSpan> lineSpans(QStringView text)
{
    QList<LineSpan> spans;
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        const qsizetype end = nextLineEnd(data, start, size);
        spans.append({start, end - start});
        if (end == size)
            break;
        start = end + 1;
        if (data[end] == u'\r' && start < size && data[start] == u'\n')
            ++start;
    }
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
