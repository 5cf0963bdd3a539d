/*
 * Bridges Qt byte arrays and strings to the standard-C++ decoders by viewing the bytes and writing
 * UTF-16 straight into a QString's buffer.
 */
#include "base/text_codec.h"

#include "base/text_decoding.h"

#include <string_view>

namespace pelmora::codec {

namespace {

std::string_view viewOf(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

char16_t *unitsOf(QString &text)
{
    // QString holds UTF-16 code units, so its buffer serves as the decoders' output; the non-const
    // data() detaches it first.
    return reinterpret_cast<char16_t *>(text.data());
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // One byte always gives one code unit, so the size is known before decoding.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *const units = unitsOf(text);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        units[i] = windows1252Char(static_cast<unsigned char>(bytes[i]));
    return text;
}

unsigned char windows1252Byte(QChar c)
{
    return windows1252Byte(c.unicode());
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(static_cast<char>(windows1252Byte(c)));
    return bytes;
}

QString decodeTextFile(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // Decoded in place: a phone book of megabytes is copied no more than once.
    QString text(bytes.size(), Qt::Uninitialized);
    // The two UTF-8 bytes of "é" give one unit, so truncate drops the unused tail.
    text.truncate(static_cast<qsizetype>(decodeTextFile(viewOf(bytes), unitsOf(text))));
    return text;
}

} // namespace pelmora::codec
