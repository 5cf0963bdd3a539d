/*
 * Adapts the standard-C++ rtttl reader to Qt. Each function passes the QString to the matching
 * rtttl function as a UTF-16 view, then copies every std::u16string field back into a QString.
 * Nothing here checks the values: they stay text, as the reader found them.
 */
#include "ringtone/rtttl_parser.h"

#include "base/text_codec.h"
#include "ringtone/ringtone_rules.h"

namespace pelmora {

ParsedRingtone parseRtttl(const QString &text)
{
    const rtttl::Parsed read = rtttl::parse(codec::utf16View(text));
    ParsedRingtone parsed;
    parsed.title = QString::fromStdU16String(read.title);
    parsed.defaultDuration = QString::fromStdU16String(read.defaultDuration);
    parsed.defaultOctave = QString::fromStdU16String(read.defaultOctave);
    parsed.tempo = QString::fromStdU16String(read.tempo);
    // One allocation for all tokens, since the count is already known.
    parsed.notes.reserve(qsizetype(read.notes.size()));
    for (const std::u16string &note : read.notes)
        parsed.notes.append(QString::fromStdU16String(note));
    return parsed;
}

NoteToken readNoteToken(const QString &token)
{
    const rtttl::NoteToken read = rtttl::readNoteToken(codec::utf16View(token));
    NoteToken note;
    note.dotted = read.dotted;
    note.durationDigits = QString::fromStdU16String(read.durationDigits);
    // Upper-cased here, so "c#5" and "C#5" give the same noteName.
    note.noteName = QString::fromStdU16String(read.noteName).toUpper();
    note.octaveDigit = QString::fromStdU16String(read.octaveDigit);
    return note;
}

} // namespace pelmora
