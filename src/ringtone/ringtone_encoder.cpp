#include "ringtone/ringtone_encoder.h"

#include "base/bit_writer.h"
#include "base/text_codec.h"
#include "base/text_file.h"
#include "ringtone/rtttl_parser.h"

#include <QList>

#include <array>
#include <cstdlib>
#include <utility>

namespace pelmora {

namespace {

// Smart Messaging 3.0.0, ringing tone syntax: field
// widths and fixed values of a ringing-tone programming command that holds
// one basic song of one pattern.
constexpr int kCommandPartCount = 2;                 // ringing-tone programming and sound
constexpr int kCommandPartCountBits = 8;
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

constexpr std::array<std::pair<const char *, int>, 6> kDurations = {{
    {"1", 0b000}, {"2", 0b001}, {"4", 0b010}, {"8", 0b011}, {"16", 0b100}, {"32", 0b101},
}};
constexpr int kDefaultDurationCode = 0b010;

// H is the German name of B. E# keeps the code of E; B# and H# are pauses.
constexpr std::array<std::pair<const char *, int>, 15> kNotes = {{
    {"P", 0b0000}, {"C", 0b0001}, {"C#", 0b0010}, {"D", 0b0011}, {"D#", 0b0100},
    {"E", 0b0101}, {"E#", 0b0101}, {"F", 0b0110}, {"F#", 0b0111}, {"G", 0b1000},
    {"G#", 0b1001}, {"A", 0b1010}, {"A#", 0b1011}, {"H", 0b1100}, {"B", 0b1100},
}};
constexpr int kPauseCode = 0b0000;

constexpr std::array<std::pair<const char *, int>, 4> kScales = {{
    {"4", 0b00}, {"5", 0b01}, {"6", 0b10}, {"7", 0b11},
}};
constexpr int kDefaultScaleCode = 0b01;

template <std::size_t N>
int lookUp(const std::array<std::pair<const char *, int>, N> &table, const QString &value, int fallback)
{
    for (const auto &[key, code] : table) {
        if (value == QLatin1String(key))
            return code;
    }
    return fallback;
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

constexpr int kNoteInstructionBits = kInstructionIdBits + kNoteCodeBits + kDurationCodeBits + kDurationSpecifierBits;
constexpr int kScaleInstructionBits = kInstructionIdBits + kScaleCodeBits;
constexpr qsizetype kMaxPayloadBits = qsizetype{kMaxRingtoneHexDigits} * 4;

// The first note, and every note whose octave differs from the previous
// one's, gets a scale instruction. Reading stops once the instructions alone
// pass what one message can carry: the payload is refused anyway.
QList<PatternNote> patternNotes(const QStringList &tokens, int defaultDuration, int defaultScale)
{
    QList<PatternNote> notes;
    qsizetype bits = 0;
    int previousScale = -1;
    for (const QString &token : tokens) {
        if (bits > kMaxPayloadBits)
            break;
        const NoteToken read = readNoteToken(token);
        PatternNote note;
        note.note = noteCode(read.noteName);
        note.duration = read.durationDigits.isEmpty() ? defaultDuration : durationCode(read.durationDigits);
        note.specifier = read.dotted ? kDotted : kUndotted;
        note.scale = read.octaveDigit.isEmpty() ? defaultScale : scaleCode(read.octaveDigit);
        note.scaleChanges = note.scale != previousScale;
        previousScale = note.scale;
        bits += kNoteInstructionBits + (note.scaleChanges ? kScaleInstructionBits : 0);
        notes.append(note);
    }
    return notes;
}

int instructionCount(const QList<PatternNote> &notes)
{
    int count = 1; // the tempo instruction
    for (const PatternNote &note : notes)
        count += note.scaleChanges ? 2 : 1;
    return count;
}

void appendNoteInstructions(BitWriter &out, const QList<PatternNote> &notes)
{
    for (const PatternNote &note : notes) {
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

int tempoCode(const QString &beatsPerMinute)
{
    // Leading zeros ("066") and anything but plain digits keep the default.
    if (beatsPerMinute.isEmpty() || (beatsPerMinute.size() > 1 && beatsPerMinute.startsWith(u'0')))
        return kDefaultTempoCode;
    for (const QChar c : beatsPerMinute) {
        if (c < u'0' || c > u'9')
            return kDefaultTempoCode;
    }
    // Anything of five digits or more is far above the fastest tempo.
    const int value = beatsPerMinute.size() > 4 ? 99999 : beatsPerMinute.toInt();
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < kTempos.size(); ++i) {
        // "<=": on a tie the later, faster tempo wins.
        if (std::abs(kTempos[i] - value) <= std::abs(kTempos[nearest] - value))
            nearest = i;
    }
    return static_cast<int>(nearest);
}

int durationCode(const QString &duration)
{
    return lookUp(kDurations, duration, kDefaultDurationCode);
}

int noteCode(const QString &noteName)
{
    return lookUp(kNotes, noteName.toUpper(), kPauseCode);
}

int scaleCode(const QString &octave)
{
    return lookUp(kScales, octave, kDefaultScaleCode);
}

RingtoneMessageBox refusalMessage(RingtoneRefusal refusal)
{
    switch (refusal) {
    case RingtoneRefusal::None:
        break;
    case RingtoneRefusal::NoRingtone:
        return {QStringLiteral("No ringtone!"), QStringLiteral("Ringtone?")};
    case RingtoneRefusal::NotRtttl:
        return {QStringLiteral("This is not a RTTTL ringtone!"), QStringLiteral("Ringtone?")};
    case RingtoneRefusal::TooLong:
        return {QStringLiteral("Ringtone is too long to send.\r\nDelete from the end until it fits."),
                QStringLiteral("Ringtone")};
    case RingtoneRefusal::FileTooLarge:
        return {QStringLiteral("This file is too large to be a ringtone (more than %1 KB).")
                    .arg(kMaxRingtoneFileBytes / 1024),
                QStringLiteral("Ringtone")};
    }
    return {};
}

namespace {

RingtoneFile ringtoneFileFrom(const TextFileContents &contents)
{
    switch (contents.status) {
    case TextFileStatus::Read:
        return {contents.text, RingtoneRefusal::None};
    case TextFileStatus::TooLarge:
        return {QString(), RingtoneRefusal::FileTooLarge};
    case TextFileStatus::Unreadable:
        break;
    }
    return {};
}

} // namespace

RingtoneFile readRingtoneFile(const QString &path)
{
    return ringtoneFileFrom(readTextFileLimited(path, kMaxRingtoneFileBytes));
}

RingtoneFile readRingtoneFile(QIODevice &device)
{
    return ringtoneFileFrom(readTextLimited(device, kMaxRingtoneFileBytes));
}

RingtoneRefusal checkRingtoneText(const QString &text)
{
    if (text.isEmpty())
        return RingtoneRefusal::NoRingtone;
    if (!text.contains(QLatin1String(":d="), Qt::CaseInsensitive))
        return RingtoneRefusal::NotRtttl;
    return RingtoneRefusal::None;
}

RingtoneResult RingtoneConversion::convertChecked(const QString &text)
{
    m_ready = false;
    RingtoneResult result;
    result.refusal = checkRingtoneText(text);
    if (result.refusal != RingtoneRefusal::None)
        return result;
    return convert(text);
}

RingtoneResult RingtoneConversion::convert(const QString &text)
{
    RingtoneResult result;
    if (text.isEmpty()) {
        result.refusal = RingtoneRefusal::NoRingtone;
        return result;
    }
    if (text.size() > kMaxRingtoneTextLength) {
        m_hex.clear();
        m_ready = false;
        result.refusal = RingtoneRefusal::TooLong;
        return result;
    }

    const ParsedRingtone parsed = parseRtttl(text);
    m_songTitle = parsed.title;
    result.title = m_songTitle;

    const QList<PatternNote> notes =
        patternNotes(parsed.notes, durationCode(parsed.defaultDuration), scaleCode(parsed.defaultOctave));

    BitWriter out;
    out.appendBits(kCommandPartCount, kCommandPartCountBits);
    out.appendBits(kRingingToneProgramming, kCommandIdBits);
    out.padToOctet();
    out.appendBits(kSoundCommand, kCommandIdBits);
    out.appendBits(kBasicSongType, kSongTypeBits);
    out.appendBits(m_songTitle.size(), kTitleLengthBits);
    for (const QChar c : m_songTitle)
        out.appendOctet(codec::windows1252Byte(c));
    out.appendBits(kSongPatternCount, kSongPatternCountBits);
    out.appendBits(kPatternHeaderId, kInstructionIdBits);
    out.appendBits(kPatternIdA, kPatternIdBits);
    out.appendBits(kNoLoop, kLoopValueBits);
    out.appendBits(instructionCount(notes), kInstructionCountBits);
    out.appendBits(kTempoInstruction, kInstructionIdBits);
    out.appendBits(tempoCode(parsed.tempo), kTempoCodeBits);
    appendNoteInstructions(out, notes);
    out.padToOctet();
    out.appendOctet(kCommandEnd);
    m_hex = out.toHex();

    if (m_hex.size() > kMaxRingtoneHexDigits) {
        m_hex.clear();
        m_ready = false;
        result.refusal = RingtoneRefusal::TooLong;
        return result;
    }
    m_ready = true;
    result.ok = true;
    result.hex = m_hex;
    return result;
}

} // namespace pelmora
