/*
 * Reads RTTTL text and encodes it as a Smart Messaging ringing-tone programming command in hex.
 * parse splits the blank-trimmed text into title, defaults and note tokens, and readNoteToken
 * splits each token. The code tables map each piece to its bit code, falling back to a default.
 * encode writes the command with BitPacker: header, title octets, one pattern with its instruction
 * count, a tempo instruction, the scale and note instructions, padding and the end octet. Text
 * over kMaxRingtoneTextLength is refused before parsing, and a payload over kMaxRingtoneHexDigits
 * after encoding.
 */
#include "ringtone/ringtone_rules.h"

#include "base/bit_packer.h"
#include "base/text_decoding.h"
#include "service/message_field.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace pelmora::rtttl {

namespace {

// Smart Messaging 3.0.0, ringing tone syntax: field
// widths and fixed values of a ringing-tone programming command that holds
// one basic song of one pattern.
constexpr int kCommandPartCount = 2;                 // ringing-tone programming and sound
constexpr int kCommandPartCountBits = 8;
// Each 7-bit command ID is followed by either an octet pad or the song type, as encode writes
// them.
constexpr int kRingingToneProgramming = 0b0100101;
constexpr int kCommandIdBits = 7;
constexpr int kSoundCommand = 0b0011101;
constexpr int kBasicSongType = 0b001;
constexpr int kSongTypeBits = 3;
constexpr int kTitleLengthBits = 4;
constexpr int kSongPatternCount = 1;
constexpr int kSongPatternCountBits = 8;
constexpr int kPatternHeaderId = 0b000;
constexpr int kPatternIdA = 0b00;
constexpr int kPatternIdBits = 2;
constexpr int kNoLoop = 0b0000;
constexpr int kLoopValueBits = 4;
constexpr int kInstructionCountBits = 8;             // the count wraps; so long a tune is refused anyway
constexpr int kInstructionIdBits = 3;
constexpr int kTempoInstruction = 0b100;
constexpr int kScaleInstruction = 0b010;
constexpr int kNoteInstruction = 0b001;
constexpr int kTempoCodeBits = 5;
constexpr int kScaleCodeBits = 2;
constexpr int kNoteCodeBits = 4;
constexpr int kDurationCodeBits = 3;
constexpr int kDurationSpecifierBits = 2;
constexpr int kDotted = 0b01;
constexpr int kUndotted = 0b00;
constexpr int kCommandEnd = 0x00;

// Smart Messaging tempo table; a tempo's code is its position.
constexpr std::array<int, 32> kTempos = {
    25,  28,  31,  35,  40,  45,  50,  56,  63,  70,  80,  90,  100, 112, 125, 140,
    160, 180, 200, 225, 250, 285, 320, 355, 400, 450, 500, 565, 635, 715, 800, 900,
};
constexpr int kDefaultTempoCode = 0b01000; // 63 bpm

// Durations are matched as exact text, so "04" or "3" is not found and takes the quarter-note
// code.
constexpr std::array<std::pair<std::u16string_view, int>, 6> kDurations = {{
    {u"1", 0b000}, {u"2", 0b001}, {u"4", 0b010}, {u"8", 0b011}, {u"16", 0b100}, {u"32", 0b101},
}};
constexpr int kDefaultDurationCode = 0b010;

// H is the German name of B. E# keeps the code of E; B# and H# are pauses.
constexpr std::array<std::pair<std::u16string_view, int>, 15> kNotes = {{
    {u"P", 0b0000}, {u"C", 0b0001}, {u"C#", 0b0010}, {u"D", 0b0011}, {u"D#", 0b0100},
    {u"E", 0b0101}, {u"E#", 0b0101}, {u"F", 0b0110}, {u"F#", 0b0111}, {u"G", 0b1000},
    {u"G#", 0b1001}, {u"A", 0b1010}, {u"A#", 0b1011}, {u"H", 0b1100}, {u"B", 0b1100},
}};
constexpr int kPauseCode = 0b0000;

// Only octaves 4 to 7 have codes; any other octave digit falls back to octave 5 (0b01).
constexpr std::array<std::pair<std::u16string_view, int>, 4> kScales = {{
    {u"4", 0b00}, {u"5", 0b01}, {u"6", 0b10}, {u"7", 0b11},
}};
constexpr int kDefaultScaleCode = 0b01;

// Linear search with exact comparison, case included, so callers upper-case note names first. An
// empty value matches no key and gets the fallback.
template <std::size_t N>
int lookUp(const std::array<std::pair<std::u16string_view, int>, N> &table, std::u16string_view value, int fallback)
{
    for (const auto &[key, code] : table) {
        if (value == key)
            return code;
    }
    return fallback;
}

// "0" to "9" only: a Unicode digit of another script is no duration or octave.
bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Only ASCII letters name notes: no other character upper-cases to one
// that ends up in the note table.
char16_t asciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// Blanks only; tabs and line breaks stay where they are.
std::u16string_view trimBlanks(std::u16string_view text)
{
    // first and last bound the kept range. Both loops stop where they meet, so an all-blank text
    // gives an empty view.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.substr(first, last - first);
}

// The text before the first separator, empty when there is none.
std::u16string_view before(std::u16string_view text, char16_t separator)
{
    const std::size_t at = text.find(separator);
    return at == std::u16string_view::npos ? std::u16string_view() : text.substr(0, at);
}

// The text after the first separator, the whole text when there is none.
std::u16string_view after(std::u16string_view text, char16_t separator)
{
    const std::size_t at = text.find(separator);
    return at == std::u16string_view::npos ? text : text.substr(at + 1);
}

// From position on, at most count characters; empty past the end.
std::u16string_view mid(std::u16string_view text, std::size_t position, std::size_t count = std::u16string_view::npos)
{
    return position >= text.size() ? std::u16string_view() : text.substr(position, count);
}

// Copies the text, dropping every character listed in characters. Unlike the other helpers it
// returns an owned string, not a view.
std::u16string withoutAny(std::u16string_view text, std::u16string_view characters)
{
    std::u16string kept;
    kept.reserve(text.size());
    for (const char16_t c : text) {
        if (characters.find(c) == std::u16string_view::npos)
            kept.push_back(c);
    }
    return kept;
}

// "d=" in any case: no character but "D" folds to "d".
bool containsDefaults(std::u16string_view text, std::u16string_view marker)
{
    // Tries every start position where the marker still fits; a marker longer than the text gives
    // false at once. Example: "D=8" against "d=" matches at 0, since both sides fold to "D=".
    for (std::size_t at = 0; at + marker.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < marker.size() && asciiUpper(text[at + i]) == asciiUpper(marker[i]))
            ++i;
        if (i == marker.size())
            return true;
    }
    return false;
}

// Always yields at least one part. An empty text gives one empty token, and "c,,d" gives "c", "",
// "d". Empty pieces, including one after a trailing comma, later read as pauses.
std::vector<std::u16string> splitKeepingEmpty(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::u16string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// One note token with its codes resolved against the tune's defaults.
struct PatternNote
{
    int note = kPauseCode;
    int duration = kDefaultDurationCode;
    int specifier = kUndotted;
    int scale = kDefaultScaleCode;
    bool scaleChanges = false; // needs a scale instruction before it
};

// A note takes 3+4+3+2 = 12 bits and a scale change 3+2 = 5 bits. The payload limit is 266 hex
// digits × 4 = 1064 bits.
constexpr int kNoteInstructionBits = kInstructionIdBits + kNoteCodeBits + kDurationCodeBits + kDurationSpecifierBits;
constexpr int kScaleInstructionBits = kInstructionIdBits + kScaleCodeBits;
constexpr std::ptrdiff_t kMaxPayloadBits = std::ptrdiff_t{kMaxRingtoneHexDigits} * 4;

// The first note, and every note whose octave differs from the previous
// one's, gets a scale instruction. Reading stops once the instructions alone
// pass what one message can carry: the payload is refused anyway.
std::vector<PatternNote> patternNotes(const std::vector<std::u16string> &tokens, int defaultDuration,
                                      int defaultScale)
{
    std::vector<PatternNote> notes;
    std::ptrdiff_t bits = 0;
    // -1 is no scale code, so the first note always gets a scale instruction.
    int previousScale = -1;
    for (const std::u16string &token : tokens) {
        // The check comes before each note, so the count can end one note past the limit. The note
        // bits alone then exceed the whole payload's limit, and encode refuses it by hex length.
        if (bits > kMaxPayloadBits)
            break;
        const NoteToken read = readNoteToken(token);
        PatternNote note;
        note.note = noteCode(read.noteName);
        // A duration that is written but not in the table, such as "3", takes the quarter code,
        // not the tune's default. Octaves outside 4 to 7 likewise take octave 5.
        note.duration = read.durationDigits.empty() ? defaultDuration : durationCode(read.durationDigits);
        note.specifier = read.dotted ? kDotted : kUndotted;
        note.scale = read.octaveDigit.empty() ? defaultScale : scaleCode(read.octaveDigit);
        // Example: notes in octaves 5, 5, 6, 6, 5 get scale instructions before the first, third
        // and fifth.
        note.scaleChanges = note.scale != previousScale;
        previousScale = note.scale;
        bits += kNoteInstructionBits + (note.scaleChanges ? kScaleInstructionBits : 0);
        notes.push_back(note);
    }
    return notes;
}

int instructionCount(const std::vector<PatternNote> &notes)
{
    int count = 1; // the tempo instruction
    for (const PatternNote &note : notes)
        count += note.scaleChanges ? 2 : 1;
    return count;
}

void appendNoteInstructions(BitPacker &out, const std::vector<PatternNote> &notes)
{
    for (const PatternNote &note : notes) {
        // The scale instruction goes before its note so that the note plays in the new octave.
        if (note.scaleChanges) {
            out.appendBits(kScaleInstruction, kInstructionIdBits);
            out.appendBits(note.scale, kScaleCodeBits);
        }
        out.appendBits(kNoteInstruction, kInstructionIdBits);
        out.appendBits(note.note, kNoteCodeBits);
        out.appendBits(note.duration, kDurationCodeBits);
        out.appendBits(note.specifier, kDurationSpecifierBits);
    }
}

} // namespace

Parsed parse(std::u16string_view text)
{
    Parsed parsed;
    // Only blanks are trimmed; a leading line break stays and is removed from the title below.
    const std::u16string_view work = trimBlanks(text);

    // The title is everything before the first colon, with line breaks removed, cut to 10
    // characters. A text with no colon has an empty title.
    parsed.title = withoutAny(before(work, u':'), u"\r\n").substr(0, kMaxTitleLength);

    // Everything after the first colon, or the whole text when there is none, with blanks and line
    // breaks removed. rest stays a string because defaults and noteSection are views into it.
    const std::u16string rest = withoutAny(after(work, u':'), u"\r\n ");
    // The defaults run up to the second colon; without one they are empty and all of rest becomes
    // the note section.
    const std::u16string_view defaults = before(rest, u':');
    const std::u16string_view noteSection = after(rest, u':');

    // The defaults are read by position, whatever their keys say.
    if (containsDefaults(defaults, u"d=")) {
        const std::u16string_view first = before(defaults, u',');
        const std::u16string_view remainder = after(defaults, u',');
        const std::u16string_view second = before(remainder, u',');
        const std::u16string_view third = after(remainder, u',');
        parsed.defaultDuration = mid(first, 2);
        parsed.defaultOctave = mid(second, 2, 1);
        parsed.tempo = mid(third, 2);
    }

    // splitKeepingEmpty always gives at least one part, so notes is never empty.
    parsed.notes = splitKeepingEmpty(noteSection, u',');
    return parsed;
}

NoteToken readNoteToken(std::u16string_view token)
{
    NoteToken note;
    // A dot anywhere marks the note dotted, and every dot is then removed, so "8.c#5" and "8c#.5"
    // read alike.
    note.dotted = token.find(u'.') != std::u16string_view::npos;
    const std::u16string undotted = withoutAny(token, u".");
    std::u16string_view rest = undotted;

    std::size_t digits = 0;
    while (digits < rest.size() && isAsciiDigit(rest[digits]))
        ++digits;
    // At most two leading digits are kept, but all of them are skipped. "125c" gives duration
    // "12", which is not in the table and becomes a quarter note, and note "c".
    note.durationDigits = rest.substr(0, std::min<std::size_t>(digits, 2));
    rest.remove_prefix(digits);

    if (!rest.empty()) {
        // The name is one character, plus a '#' directly after it. The character is not checked
        // here, so an unknown letter becomes a pause in noteCode.
        std::size_t nameLength = 1;
        if (rest.size() > 1 && rest[1] == u'#')
            nameLength = 2;
        note.noteName = rest.substr(0, nameLength);
        rest.remove_prefix(nameLength);
    }

    // Only one octave digit is read; anything after it is ignored.
    if (!rest.empty() && isAsciiDigit(rest[0]))
        note.octaveDigit = rest.substr(0, 1);
    return note;
}

int tempoCode(std::u16string_view beatsPerMinute)
{
    // Leading zeros ("066") and anything but plain digits keep the default.
    if (beatsPerMinute.empty() || (beatsPerMinute.size() > 1 && beatsPerMinute[0] == u'0'))
        return kDefaultTempoCode;
    int value = 0;
    for (const char16_t c : beatsPerMinute) {
        if (!isAsciiDigit(c))
            return kDefaultTempoCode;
        // Growth stops once value reaches 99999, so value stays below a million however many
        // digits follow.
        if (value < 99999)
            value = value * 10 + (c - u'0');
    }
    // Anything of five digits or more is far above the fastest tempo.
    if (beatsPerMinute.size() > 4)
        value = 99999;
    // Example: 120 is 5 from 125 and 8 from 112, giving code 14 (125). 150 is 10 from both 140 and
    // 160, so 160, code 16, wins.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < kTempos.size(); ++i) {
        // "<=": on a tie the later, faster tempo wins.
        if (std::abs(kTempos[i] - value) <= std::abs(kTempos[nearest] - value))
            nearest = i;
    }
    return static_cast<int>(nearest);
}

int durationCode(std::u16string_view duration)
{
    return lookUp(kDurations, duration, kDefaultDurationCode);
}

int noteCode(std::u16string_view noteName)
{
    // An upper-cased copy lets "c#" match "C#"; '#' passes through asciiUpper unchanged.
    std::u16string upper(noteName);
    for (char16_t &c : upper)
        c = asciiUpper(c);
    return lookUp(kNotes, upper, kPauseCode);
}

int scaleCode(std::u16string_view octave)
{
    return lookUp(kScales, octave, kDefaultScaleCode);
}

// Only an empty text and a text without ":d=" in any case are refused; length is left to encode.
// Example: "song:D=4,o=5,b=63:c" passes.
RingtoneRefusal checkText(std::u16string_view text)
{
    if (text.empty())
        return RingtoneRefusal::NoRingtone;
    if (!containsDefaults(text, u":d="))
        return RingtoneRefusal::NotRtttl;
    return RingtoneRefusal::None;
}

Encoded encode(std::u16string_view text)
{
    Encoded encoded;
    if (text.empty()) {
        encoded.refusal = RingtoneRefusal::NoRingtone;
        return encoded;
    }
    // Refused before parsing, so titleRead stays false and the caller's stored title is left
    // alone.
    if (std::ptrdiff_t(text.size()) > kMaxRingtoneTextLength) {
        encoded.refusal = RingtoneRefusal::TooLong;
        return encoded;
    }

    const Parsed parsed = parse(text);
    encoded.titleRead = true;
    encoded.title = parsed.title;

    const std::vector<PatternNote> notes =
        patternNotes(parsed.notes, durationCode(parsed.defaultDuration), scaleCode(parsed.defaultOctave));

    BitPacker out;
    // The header before the title is 8 + 7 bits padded to an octet, then 7 + 3 + 4 bits of sound
    // command, song type and title length.
    out.appendBits(kCommandPartCount, kCommandPartCountBits);
    out.appendBits(kRingingToneProgramming, kCommandIdBits);
    out.padToOctet();
    out.appendBits(kSoundCommand, kCommandIdBits);
    out.appendBits(kBasicSongType, kSongTypeBits);
    // The title is at most 10 characters, so its length fits the 4-bit field.
    out.appendBits(std::int64_t(parsed.title.size()), kTitleLengthBits);
    for (const char16_t c : parsed.title)
        out.appendOctet(codec::windows1252Byte(c));
    out.appendBits(kSongPatternCount, kSongPatternCountBits);
    out.appendBits(kPatternHeaderId, kInstructionIdBits);
    out.appendBits(kPatternIdA, kPatternIdBits);
    out.appendBits(kNoLoop, kLoopValueBits);
    // instructionCount and appendNoteInstructions walk the same notes, so the count matches the
    // instructions written after it.
    out.appendBits(instructionCount(notes), kInstructionCountBits);
    out.appendBits(kTempoInstruction, kInstructionIdBits);
    out.appendBits(tempoCode(parsed.tempo), kTempoCodeBits);
    appendNoteInstructions(out, notes);
    // The note bits are padded to an octet boundary before the end octet.
    out.padToOctet();
    out.appendOctet(kCommandEnd);
    std::string hex = out.hex();

    // Over 266 hex digits (133 octets) is refused. title and titleRead stay set, so the caller can
    // still show the title.
    if (std::ptrdiff_t(hex.size()) > kMaxRingtoneHexDigits) {
        encoded.refusal = RingtoneRefusal::TooLong;
        return encoded;
    }
    encoded.hex = std::move(hex);
    return encoded;
}

std::string messageField(std::string_view ringtoneHex)
{
    return userDataField(kRingtoneHeaderHex, ringtoneHex);
}

std::string refusalText(RingtoneRefusal refusal)
{
    switch (refusal) {
    case RingtoneRefusal::None:
        break;
    case RingtoneRefusal::NoRingtone:
        return "No ringtone!";
    case RingtoneRefusal::NotRtttl:
        return "This is not a RTTTL ringtone!";
    case RingtoneRefusal::TooLong:
        return "Ringtone is too long to send.\r\nDelete from the end until it fits.";
    case RingtoneRefusal::FileTooLarge:
        // The limit is shown in whole kilobytes: 8 * 1024 bytes gives "8 KB".
        return "This file is too large to be a ringtone (more than " + std::to_string(kMaxRingtoneFileBytes / 1024)
            + " KB).";
    }
    return {};
}

std::string refusalTitle(RingtoneRefusal refusal)
{
    switch (refusal) {
    case RingtoneRefusal::None:
        break;
    // The two input refusals share one title and the two size refusals another. None breaks out to
    // an empty string.
    case RingtoneRefusal::NoRingtone:
    case RingtoneRefusal::NotRtttl:
        return "Ringtone?";
    case RingtoneRefusal::TooLong:
    case RingtoneRefusal::FileTooLarge:
        return "Ringtone";
    }
    return {};
}

} // namespace pelmora::rtttl
