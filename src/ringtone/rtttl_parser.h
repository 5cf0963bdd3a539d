#pragma once

#include <QString>
#include <QStringList>

namespace pelmora {

// One comma-separated piece of the note section, read into its fields.
struct NoteToken
{
    bool dotted = false;       // a "." stood anywhere in the piece
    QString durationDigits;    // one or two digits; empty: the default duration
    QString noteName;          // upper-cased, with a following "#"; empty: a pause
    QString octaveDigit;       // empty: the default octave

    bool operator==(const NoteToken &) const = default;
};

// RTTTL text split into its parts. Every value is text: a value that is
// missing or not in its table takes that table's default code when encoded.
struct ParsedRingtone
{
    QString title;                                 // 0 to 10 characters
    QString defaultDuration = QStringLiteral("4");
    QString defaultOctave = QStringLiteral("5");   // one character or empty
    QString tempo = QStringLiteral("63");
    QStringList notes;                             // raw note tokens, never empty
};


// Splits the text into title, defaults and note tokens. Never rejects text:
// a part that cannot be found is empty.
ParsedRingtone parseRtttl(const QString &text);

// Reads one note token. A token that begins with three or more digits takes
// its first two as the duration and skips the others, so it still reads as
// a note instead of an instruction with garbage bits.
NoteToken readNoteToken(const QString &token);

} // namespace pelmora
