// The text codecs: Windows-1252 both ways, the text-file decoder, and the
// gateway's own conversions, which must agree with the program's.

#include "fuzz_support.h"

#include "base/text_codec.h"
#include "base/text_decoding.h"
#include "form_fields.h"

#include <QStringDecoder>

using namespace pelmora;

namespace {

// The five octets Windows-1252 leaves unassigned.
bool isUnassigned(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

bool isStrictUtf8(const QByteArray &bytes)
{
    // Stateless, so a sequence cut short at the end counts as an error; the
    // decoding happens when the result becomes a QString.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

// Qt's reading of a file, the reference for the plain decoder: UTF-8 from the
// stateless decoder when it reports no error, else ICU's windows-1252, which
// shares no code with the program's table (the program's table when Qt has no ICU).
std::u16string qtTextFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.toStdU16String();
    QStringDecoder windows1252("windows-1252");
    if (!windows1252.isValid())
        return codec::fromWindows1252(bytes).toStdU16String();
    const QString fallback = windows1252.decode(bytes);
    FUZZ_CHECK(!windows1252.hasError());
    return fallback.toStdU16String();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const std::string_view view(reinterpret_cast<const char *>(data), size);

    // Windows-1252: one character an octet, and back to the same octet
    // unless the octet has no character.
    const QString decoded = codec::fromWindows1252(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    const QByteArray encoded = codec::toWindows1252(decoded);
    FUZZ_CHECK(encoded.size() == bytes.size());
    for (qsizetype i = 0; i < bytes.size() && i < encoded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        FUZZ_CHECK(encoded[i] == (isUnassigned(byte) ? '?' : bytes[i]));
        FUZZ_CHECK(codec::windows1252Byte(decoded[i]) == static_cast<unsigned char>(encoded[i]));
    }

    // Any text: a character the code page has survives the round trip, any
    // other becomes "?".
    const QString text = QString::fromUtf8(bytes);
    const QString back = codec::fromWindows1252(codec::toWindows1252(text));
    FUZZ_CHECK(back.size() == text.size());
    for (qsizetype i = 0; i < text.size() && i < back.size(); ++i) {
        const unsigned char byte = codec::windows1252Byte(text[i]);
        const bool kept = codec::fromWindows1252(QByteArray(1, static_cast<char>(byte))) == QString(text[i]);
        FUZZ_CHECK(back[i] == (kept ? text[i] : QChar(u'?')));
    }

    // A text file: UTF-8 when it is, less a leading byte-order mark; else Windows-1252.
    const QString file = codec::decodeTextFile(bytes);
    const bool utf8 = isStrictUtf8(bytes);
    if (utf8) {
        const QByteArray bom("\xEF\xBB\xBF");
        FUZZ_CHECK(file.toUtf8() == (bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes));
    } else {
        FUZZ_CHECK(file == decoded);
    }

    // The decoder without Qt reads a file as Qt does, into its own string or
    // into a buffer of the file's size, and the Qt function agrees with it.
    const std::u16string plain = codec::decodeTextFile(view);
    FUZZ_CHECK(plain == qtTextFile(bytes));
    FUZZ_CHECK(file.toStdU16String() == plain);
    std::u16string buffer(size + 1, u'#');
    const std::size_t length = codec::decodeTextFile(view, buffer.data());
    FUZZ_CHECK(length <= size && buffer.back() == u'#');
    FUZZ_CHECK(buffer.compare(0, length, plain) == 0 && length == plain.size());
    FUZZ_CHECK(codec::fromWindows1252(view) == decoded.toStdU16String());

    // The gateway reads the same octets the same way.
    FUZZ_CHECK(gateway::isValidUtf8(view) == utf8);
    FUZZ_CHECK(gateway::windows1252ToUtf8(view) == decoded.toStdString());
    const std::string fromOctets = gateway::textFromOctets(view);
    FUZZ_CHECK(gateway::isValidUtf8(fromOctets));
    FUZZ_CHECK(fromOctets == (utf8 ? std::string(view) : decoded.toStdString()));
    return 0;
}
