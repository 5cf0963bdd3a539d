#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string_view>

namespace pelmora::codec {

// Windows-1252, the code page of files from older installs and of every
// byte that goes to a phone.
QString fromWindows1252(const QByteArray &bytes);
// A character outside Windows-1252 becomes "?".
QByteArray toWindows1252(const QString &text);
// The Windows-1252 byte of one character, or '?' when it has none.
unsigned char windows1252Byte(QChar c);

// A text file's contents: UTF-8 when all the bytes are valid UTF-8 (a
// sequence cut short at the end is not), else Windows-1252, all of it.
QString decodeTextFile(const QByteArray &bytes);

// The text's UTF-16, as the rules on standard strings take it; no copy.
inline std::u16string_view utf16View(const QString &text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

} // namespace pelmora::codec
