#include "ringtone/rtttl_parser.h"

#include "ringtone/ringtone_rules.h"

namespace pelmora {

namespace {

std::u16string_view utf16(const QString &text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

QString fromUtf16(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

} // namespace

ParsedRingtone parseRtttl(const QString &text)
{
    const rtttl::Parsed read = rtttl::parse(utf16(text));
    ParsedRingtone parsed;
    parsed.title = fromUtf16(read.title);
    parsed.defaultDuration = fromUtf16(read.defaultDuration);
    parsed.defaultOctave = fromUtf16(read.defaultOctave);
    parsed.tempo = fromUtf16(read.tempo);
    parsed.notes.reserve(qsizetype(read.notes.size()));
    for (const std::u16string &note : read.notes)
        parsed.notes.append(fromUtf16(note));
    return parsed;
}

NoteToken readNoteToken(const QString &token)
{
    const rtttl::NoteToken read = rtttl::readNoteToken(utf16(token));
    NoteToken note;
    note.dotted = read.dotted;
    note.durationDigits = fromUtf16(read.durationDigits);
    note.noteName = fromUtf16(read.noteName).toUpper();
    note.octaveDigit = fromUtf16(read.octaveDigit);
    return note;
}

} // namespace pelmora
