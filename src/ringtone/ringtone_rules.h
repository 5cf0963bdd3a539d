#pragma once

// The RTTTL reader and the Smart Messaging ringtone encoder on standard C++
// strings (UTF-16, as the text boxes hold text). The window's and the
// command line's conversions both run through these; pelmora-cli encodes a
// ringtone with them alone, loading no Qt library.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// Why a ringtone text was not converted; each has its own message box.
enum class RingtoneRefusal {
    None,
    NoRingtone,   // the text is empty
    NotRtttl,     // no ":d=" in the text
    TooLong,      // more hex than one message can carry
    FileTooLarge, // a ringtone file larger than kMaxRingtoneFileBytes
};

// 3GPP TS 23.040, 9.2.3.16: one message carries 140 octets of user data; the
// 7-octet user data header leaves 133 octets, 266 hex digits.
inline constexpr int kMaxRingtoneHexDigits = 266;

// 133 octets hold at most 88 notes of 12 bits; written out with a blank and
// a line break after each ("16c#6.,\r\n"), a ringtone that fits is well under
// a kilobyte. A text longer than this is refused as too long before it is
// split into notes, so no pasted or loaded text can take the memory or time.
inline constexpr std::ptrdiff_t kMaxRingtoneTextLength = 64 * 1024;
// A ringtone file is read no further than this; a larger one is refused
// when it is opened. Eight times the longest ringtone that fits, and small
// enough for the ringtone box to lay out a file of one unbroken line at once.
inline constexpr long long kMaxRingtoneFileBytes = 8 * 1024;

// Header segment of a ringtone's message field: 01, then 07 octets of user
// data header: header length 06, IEI 05 (application port addressing, 16-bit
// ports, 3GPP TS 23.040 9.2.3.24.4) of length 04, destination port 0x1581
// (the Smart Messaging ringtone port) and source port 0x0000.
inline constexpr auto kRingtoneHeaderHex = "010706050415810000";

namespace rtttl {

inline constexpr std::size_t kMaxTitleLength = 10;

// One comma-separated piece of the note section, read into its fields.
struct NoteToken
{
    bool dotted = false;              // a "." stood anywhere in the piece
    std::u16string durationDigits;    // one or two digits; empty: the default duration
    std::u16string noteName;          // as written, with a following "#"; empty: a pause
    std::u16string octaveDigit;       // empty: the default octave
};

// RTTTL text split into its parts. Every value is text: a value that is
// missing or not in its table takes that table's default code when encoded.
struct Parsed
{
    std::u16string title;                  // 0 to 10 characters
    std::u16string defaultDuration = u"4";
    std::u16string defaultOctave = u"5";   // one character or empty
    std::u16string tempo = u"63";
    std::vector<std::u16string> notes;     // raw note tokens, never empty
};

// Splits the text into title, defaults and note tokens. Never rejects text:
// a part that cannot be found is empty.
Parsed parse(std::u16string_view text);

// Reads one note token. A token that begins with three or more digits takes
// its first two as the duration and skips the others, so it still reads as
// a note instead of an instruction with garbage bits.
NoteToken readNoteToken(std::u16string_view token);

// Code tables: each maps a text value to its Smart Messaging code; a value
// that is not in the table, or empty, takes the table's default.
// 5 bits, default 0b01000 (63 bpm). A plain number without leading zeros
// that is not in the table takes the nearest tempo, the faster one on a tie,
// so b=120 plays at 125 instead of dropping to 63.
int tempoCode(std::u16string_view beatsPerMinute);
// 3 bits, default 0b010 (a quarter note).
int durationCode(std::u16string_view duration);
// 4 bits, default 0b0000 (a pause), whatever the letter's case.
int noteCode(std::u16string_view noteName);
// 2 bits, default 0b01 (octave 5).
int scaleCode(std::u16string_view octave);

// The "OK" button's checks, made before converting.
RingtoneRefusal checkText(std::u16string_view text);

struct Encoded
{
    RingtoneRefusal refusal = RingtoneRefusal::None;
    bool titleRead = false; // the text was read as far as its title
    std::u16string title;
    std::string hex;        // the payload, upper-case; empty when refused
};

// The conversion itself: an empty text is refused; a text over
// kMaxRingtoneTextLength, or a payload over kMaxRingtoneHexDigits, is too
// long. Encoding stops once past the limit.
Encoded encode(std::u16string_view text);

// "|" + header + "|" + the ringtone's hex: the value of field M.
std::string messageField(std::string_view ringtoneHex);

// The message box of a refusal, its text and title; empty for None.
std::string refusalText(RingtoneRefusal refusal);
std::string refusalTitle(RingtoneRefusal refusal);

} // namespace rtttl

} // namespace pelmora
