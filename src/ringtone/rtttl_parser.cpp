#include "ringtone/rtttl_parser.h"

namespace pelmora {

namespace {

// "0" to "9" only: a Unicode digit of another script is no duration or octave.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Blanks only; tabs and line breaks stay where they are.
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

// The text before the first separator, empty when there is none.
QString before(const QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.left(at);
}

// The text after the first separator, the whole text when there is none.
QString after(const QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? text : text.mid(at + 1);
}

QString withoutAny(QString text, QStringView characters)
{
    text.removeIf([characters](QChar c) { return characters.contains(c); });
    return text;
}

} // namespace

ParsedRingtone parseRtttl(const QString &text)
{
    ParsedRingtone parsed;
    const QString work = trimBlanks(text);

    parsed.title = withoutAny(before(work, u':'), u"\r\n").left(kMaxTitleLength);

    const QString rest = withoutAny(after(work, u':'), u"\r\n ");
    const QString defaults = before(rest, u':');
    const QString noteSection = after(rest, u':');

    // The defaults are read by position, whatever their keys say.
    if (defaults.contains(QLatin1String("d="), Qt::CaseInsensitive)) {
        const QString first = before(defaults, u',');
        const QString remainder = after(defaults, u',');
        const QString second = before(remainder, u',');
        const QString third = after(remainder, u',');
        parsed.defaultDuration = first.mid(2);
        parsed.defaultOctave = second.mid(2, 1);
        parsed.tempo = third.mid(2);
    }

    parsed.notes = noteSection.split(u',', Qt::KeepEmptyParts);
    return parsed;
}

NoteToken readNoteToken(const QString &token)
{
    NoteToken note;
    note.dotted = token.contains(u'.');
    QString rest = token;
    rest.remove(u'.');

    qsizetype digits = 0;
    while (digits < rest.size() && isAsciiDigit(rest[digits]))
        ++digits;
    note.durationDigits = rest.left(qMin<qsizetype>(digits, 2));
    rest.remove(0, digits);

    if (!rest.isEmpty()) {
        qsizetype nameLength = 1;
        if (rest.size() > 1 && rest[1] == u'#')
            nameLength = 2;
        note.noteName = rest.left(nameLength).toUpper();
        rest.remove(0, nameLength);
    }

    if (!rest.isEmpty() && isAsciiDigit(rest[0]))
        note.octaveDigit = rest.left(1);
    return note;
}

} // namespace pelmora
