#pragma once

#include <QString>

class QIODevice;

namespace pelmora {

// Code tables: each maps a text value to its Smart Messaging code; a value
// that is not in the table, or empty, takes the table's default.

// 5 bits, default 0b01000 (63 bpm). A plain number without leading zeros
// that is not in the table takes the nearest tempo, the faster one on a tie,
// so b=120 plays at 125 instead of dropping to 63.
int tempoCode(const QString &beatsPerMinute);
// 3 bits, default 0b010 (a quarter note).
int durationCode(const QString &duration);
// 4 bits, default 0b0000 (a pause). Upper-cases the name first.
int noteCode(const QString &noteName);
// 2 bits, default 0b01 (octave 5).
int scaleCode(const QString &octave);

// Why a ringtone text was not converted; each has its own message box.
enum class RingtoneRefusal {
    None,
    NoRingtone,   // the text is empty
    NotRtttl,     // no ":d=" in the text
    TooLong,      // more hex than one message can carry
    FileTooLarge, // a ringtone file larger than kMaxRingtoneFileBytes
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

// 3GPP TS 23.040, 9.2.3.16: one message carries 140 octets of user data; the
// 7-octet user data header leaves 133 octets, 266 hex digits.
inline constexpr int kMaxRingtoneHexDigits = 266;

// 133 octets hold at most 88 notes of 12 bits; written out with a blank and
// a line break after each ("16c#6.,\r\n"), a ringtone that fits is well under
// a kilobyte. A text longer than this is refused as too long before it is
// split into notes, so no pasted or loaded text can take the memory or time.
inline constexpr qsizetype kMaxRingtoneTextLength = 64 * 1024;
// A ringtone file is read no further than this; a larger one is refused
// when it is opened. Eight times the longest ringtone that fits, and small
// enough for the ringtone box to lay out a file of one unbroken line at once.
inline constexpr qint64 kMaxRingtoneFileBytes = 8 * 1024;

struct RingtoneFile
{
    QString text;
    // None, or FileTooLarge. A file that cannot be read gives an empty text.
    RingtoneRefusal refusal = RingtoneRefusal::None;
};

// The text of a ringtone file, read as the ringtone tab and the command
// line read one (UTF-8, or Windows-1252 when not valid UTF-8).
RingtoneFile readRingtoneFile(const QString &path);
RingtoneFile readRingtoneFile(QIODevice &device);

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
    // a text over kMaxRingtoneTextLength or a payload over the limit empties
    // hex and clears ready. Encoding stops once past the limit.
    RingtoneResult convert(const QString &text);

    // The payload of the last successful conversion.
    QString hex() const { return m_hex; }
    // A converted ringtone is waiting to be sent.
    bool isReady() const { return m_ready; }
    QString songTitle() const { return m_songTitle; }
    // The text changed since the conversion: nothing may be sent until the next one.
    void invalidate() { m_ready = false; }

private:
    QString m_hex;
    bool m_ready = false;
    QString m_songTitle;
};

} // namespace pelmora
