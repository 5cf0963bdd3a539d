#pragma once

#include <QString>

namespace pelmora {

// Code tables: each maps a text value to a bit string; a value that is not
// in the table, or empty, takes the table's default.

// 5 bits, default 01000 (63 bpm). A plain number without leading zeros that
// is not in the table takes the nearest tempo, the faster one on a tie, so
// b=120 plays at 125 instead of dropping to 63.
QString tempoCode(const QString &beatsPerMinute);
// 3 bits, default 010 (a quarter note).
QString durationCode(const QString &duration);
// 4 bits, default 0000 (a pause). Upper-cases the name first.
QString noteCode(const QString &noteName);
// 2 bits, default 01 (octave 5).
QString scaleCode(const QString &octave);

// Why a ringtone text was not converted; each has its own message box.
enum class RingtoneRefusal {
    None,
    NoRingtone, // the text is empty
    NotRtttl,   // no ":d=" in the text
    TooLong,    // more hex than one message can carry
};

struct RingtoneMessageBox
{
    QString text;
    QString title;
};

// The message box of a refusal; empty for RingtoneRefusal::None.
RingtoneMessageBox refusalMessage(RingtoneRefusal refusal);

// The "OK" button's checks, made before converting.
RingtoneRefusal checkRingtoneText(const QString &text);

// 133 octets: with the 7-octet user data header they fill one 140-octet message.
inline constexpr int kMaxRingtoneHexDigits = 266;

struct RingtoneResult
{
    bool ok = false;
    QString hex;
    QString title;
    RingtoneRefusal refusal = RingtoneRefusal::None;
};

// Converts RTTTL text into a Smart Messaging ringing-tone programming command
// and keeps the result for the send. The tab owns one of these.
class RingtoneConversion
{
public:
    // The "OK" button: clears ready, checks the text, then converts it.
    RingtoneResult convertChecked(const QString &text);

    // The conversion itself. An empty text is refused and changes nothing;
    // a payload over the limit empties hex and clears ready.
    RingtoneResult convert(const QString &text);

    // The bits of one note token, preceded by a scale instruction when the
    // octave differs from the previous note's. Updates currentScale and
    // instructionCount.
    QString noteInstruction(const QString &token, const QString &defaultDurationCode,
                            const QString &defaultScaleCode);

    QString hex;       // payload of the last successful conversion
    bool ready = false;       // true when hex may be sent
    QString songTitle;         // title of the last converted ringtone
    QString currentScale;      // scale code of the previous note, during a conversion
    int instructionCount = 0;  // instructions in the pattern, during a conversion
};

} // namespace pelmora
