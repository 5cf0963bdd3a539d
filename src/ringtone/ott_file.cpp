/*
 * Decodes and encodes OTT ringtone files. decodeOtt reads the octets in a fixed order through a
 * BitReader: the command parts, then the song type and an optional title, then the pattern count,
 * then each pattern's instructions, then the end octet. It stops with a message at the first
 * fault. While the instructions are read, the current scale and style and the first tempo are
 * carried from note to note. readOttFile caps the file size before decoding. melodyToRtttl turns a
 * melody back into RTTTL text, and writeOtt passes such text to the ringtone encoder to get its
 * octets.
 */
#include "ringtone/ott_file.h"

#include "base/text_codec.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace pelmora {

namespace {

// Smart Messaging 3.0, ringing tone syntax. The reader keeps its own tables
// so that a fault in the encoder's shows up against it.
constexpr int kCommandRingingToneProgramming = 0b0100101;
constexpr int kCommandUnicode = 0b0100010;
constexpr int kCommandSound = 0b0011101;
constexpr int kCommandWidth = 7;
constexpr int kSongTypeBasic = 0b001;
constexpr int kSongTypeTemporary = 0b010;
constexpr int kInstructionPatternHeader = 0b000;
constexpr int kInstructionNote = 0b001;
constexpr int kInstructionScale = 0b010;
constexpr int kInstructionStyle = 0b011;
constexpr int kInstructionTempo = 0b100;
constexpr int kInstructionVolume = 0b101;
constexpr int kStyleReserved = 0b11;
constexpr int kCommandEnd = 0x00;

// The narrowest pattern is a header and an instruction count; the narrowest
// instruction a scale or style instruction. Counts are checked against them
// before anything is read, so a corrupt count is refused at once.
constexpr int kPatternHeaderBits = 3 + 2 + 4 + 8;
// These are 3 id bits plus 2 value bits. Wider instructions take more: a note needs 3 + 4 + 3 + 2
// = 12 bits, a tempo 8 and a volume 7.
constexpr int kNarrowestInstructionBits = 3 + 2;

// Indexed by the 5-bit tempo code. Code 8 gives 63, the same value as kDefaultTempo.
constexpr std::array<int, 32> kBeatsPerMinute = {
    25,  28,  31,  35,  40,  45,  50,  56,  63,  70,  80,  90,  100, 112, 125, 140,
    160, 180, 200, 225, 250, 285, 320, 355, 400, 450, 500, 565, 635, 715, 800, 900,
};
// Indexed by the 3-bit duration code; codes 6 and 7 fall outside and are refused as reserved.
constexpr std::array<int, 6> kDurations = {1, 2, 4, 8, 16, 32};
constexpr int kLastNoteValue = 12;          // 13 to 15 are reserved
// A note's octave is kLowestOctave plus the scale code, so the 2-bit codes 0 to 3 give octaves 4
// to 7.
constexpr int kLowestOctave = 4;            // scale code 0: A = 440 Hz
constexpr int kDefaultScaleCode = 1;        // in force until a scale instruction
constexpr int kDefaultTempo = 63;

// Nothing this large is a ringtone: 255 patterns of 255 notes take 98 kB.
constexpr qsizetype kLargestOttFile = 128 * 1024;

// Reads bits most significant first and never past the last octet.
class BitReader
{
public:
    // Keeps a reference, so the byte array must outlive the reader, as it does inside decodeOtt.
    explicit BitReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    qsizetype remaining() const { return m_bytes.size() * 8 - m_position; }

    // Nothing when fewer than width bits are left.
    std::optional<int> read(int width)
    {
        // Because the width is checked first, a failed read moves the position not at all.
        if (width > remaining())
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < width; ++i) {
            // Example: at position 10 the bit comes from octet 1 with shift 5, the third bit from
            // the top.
            const auto octet = static_cast<unsigned char>(m_bytes[m_position / 8]);
            const int shift = 7 - static_cast<int>(m_position % 8);
            value = (value << 1) | ((octet >> shift) & 1);
            ++m_position;
        }
        return value;
    }

    // Filler bits up to the next octet boundary.
    void skipToOctet() { m_position = (m_position + 7) / 8 * 8; }

    qsizetype octetsLeft() const { return remaining() / 8; }

private:
    const QByteArray &m_bytes;
    qsizetype m_position = 0;
};

OttDecoding refused(const QString &message)
{
    return {std::nullopt, message};
}

OttDecoding endsEarly(const QString &where)
{
    return refused(QStringLiteral("The file ends early, in %1.").arg(where));
}

QString hexOctet(int value)
{
    // Example: 5 gives 0x05 and 29 gives 0x1D.
    return QStringLiteral("0x") + QString::number(value, 16).rightJustified(2, u'0').toUpper();
}

QString instructionPlace(int instruction, int pattern)
{
    // Both numbers are shown one-based in the user's message.
    return QStringLiteral("instruction %1 of pattern %2").arg(instruction + 1).arg(pattern + 1);
}

constexpr std::array<const char *, 13> kRtttlNames = {
    "p", "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b",
};

// The most frequent value; on a tie the first in candidates.
template <std::size_t N>
int mostCommon(const std::array<int, N> &candidates, const std::vector<int> &values, int fallback)
{
    // With no values every count is 0, so no candidate beats bestCount and fallback is returned.
    int best = fallback;
    qsizetype bestCount = 0;
    for (const int candidate : candidates) {
        const auto count = static_cast<qsizetype>(std::count(values.begin(), values.end(), candidate));
        if (count > bestCount) {
            best = candidate;
            bestCount = count;
        }
    }
    return best;
}

} // namespace

OttDecoding decodeOtt(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return refused(QStringLiteral("The file is empty."));
    BitReader in(bytes);

    // The first octet counts the command parts that follow.
    const std::optional<int> commandParts = in.read(8);
    if (!commandParts)
        return endsEarly(QStringLiteral("the command header"));
    if (*commandParts == 0)
        return refused(QStringLiteral("The file holds no command."));

    bool programming = false;
    bool unicode = false;
    bool sound = false;
    // The loop ends after the sound command, so the bits after it are read as the song and not as
    // another part.
    for (int part = 0; part < *commandParts && !sound; ++part) {
        const std::optional<int> command = in.read(kCommandWidth);
        if (!command)
            return endsEarly(QStringLiteral("command part %1").arg(part + 1));
        if (*command == kCommandRingingToneProgramming) {
            programming = true;
            // Programming and unicode parts are padded to an octet boundary. The sound command is
            // not padded, so the song type is read straight after its 7 bits.
            in.skipToOctet();
        } else if (*command == kCommandUnicode) {
            unicode = true;
            in.skipToOctet();
        } else if (*command == kCommandSound) {
            // Example: with 2 parts announced, a sound command as part 1 is refused, because part
            // 2 would have to follow it.
            if (part != *commandParts - 1)
                return refused(QStringLiteral("The sound command is part %1 of %2; it must be the last.")
                                   .arg(part + 1)
                                   .arg(*commandParts));
            sound = true;
        } else {
            return refused(QStringLiteral("Command part %1 is %2, not a ringtone command.")
                               .arg(part + 1)
                               .arg(hexOctet(*command)));
        }
    }
    if (!programming)
        return refused(QStringLiteral("The file holds no ringing-tone programming command."));
    if (!sound)
        return refused(QStringLiteral("The ringing-tone programming command holds no sound command."));

    Melody melody;
    const std::optional<int> songType = in.read(3);
    if (!songType)
        return endsEarly(QStringLiteral("the song type"));
    if (*songType == kSongTypeBasic) {
        const std::optional<int> titleLength = in.read(4);
        if (!titleLength)
            return endsEarly(QStringLiteral("the title"));
        QByteArray latin;
        // The length is 4 bits, so a title has at most 15 characters.
        for (int i = 0; i < *titleLength; ++i) {
            // The unicode command makes every title character UCS-2.
            const std::optional<int> c = in.read(unicode ? 16 : 8);
            if (!c)
                return endsEarly(QStringLiteral("the title"));
            if (unicode)
                melody.title.append(QChar(static_cast<char16_t>(*c)));
            else
                latin.append(static_cast<char>(*c));
        }
        // The encoder writes the title in Windows-1252, a superset of the
        // ISO 8859-1 of the standard.
        if (!unicode)
            melody.title = codec::fromWindows1252(latin);
    } else if (*songType != kSongTypeTemporary) {
        return refused(QStringLiteral("Song type %1 is neither a basic nor a temporary song.").arg(*songType));
    }

    const std::optional<int> patterns = in.read(8);
    if (!patterns)
        return endsEarly(QStringLiteral("the pattern count"));
    if (*patterns == 0)
        return refused(QStringLiteral("The song has no pattern."));
    // This is checked before any pattern is read. For example, 200 patterns need at least 200 * 17
    // = 3400 bits, so a file with fewer bits left is refused at once.
    if (qsizetype(*patterns) * kPatternHeaderBits > in.remaining())
        return refused(QStringLiteral("The song announces %1 patterns; the %2 octets left cannot hold them.")
                           .arg(*patterns)
                           .arg(in.octetsLeft()));

    // Scale, style and tempo are kept across pattern boundaries, so each pattern starts with what
    // the previous one left in force.
    int scaleCode = kDefaultScaleCode;
    NoteStyle style = NoteStyle::Natural;
    std::optional<int> tempo;
    for (int pattern = 0; pattern < *patterns; ++pattern) {
        const std::optional<int> header = in.read(3);
        const std::optional<int> patternId = in.read(2);
        const std::optional<int> loop = in.read(4);
        const std::optional<int> instructions = in.read(8);
        if (!header || !patternId || !loop || !instructions)
            return endsEarly(QStringLiteral("the header of pattern %1").arg(pattern + 1));
        if (*header != kInstructionPatternHeader)
            return refused(QStringLiteral("Pattern %1 does not begin with a pattern header.").arg(pattern + 1));
        // This is the same early check per pattern: each announced instruction needs at least 5
        // bits.
        if (qsizetype(*instructions) * kNarrowestInstructionBits > in.remaining())
            return refused(QStringLiteral("Pattern %1 announces %2 instructions; the %3 octets left cannot hold them.")
                               .arg(pattern + 1)
                               .arg(*instructions)
                               .arg(in.octetsLeft()));

        for (int k = 0; k < *instructions; ++k) {
            const std::optional<int> id = in.read(3);
            if (!id)
                return endsEarly(instructionPlace(k, pattern));
            if (*id == kInstructionNote) {
                const std::optional<int> value = in.read(4);
                const std::optional<int> duration = in.read(3);
                const std::optional<int> specifier = in.read(2);
                if (!value || !duration || !specifier)
                    return endsEarly(instructionPlace(k, pattern));
                if (*value > kLastNoteValue)
                    return refused(QStringLiteral("The note of %1 has the reserved value %2.")
                                       .arg(instructionPlace(k, pattern))
                                       .arg(*value));
                if (*duration >= int(kDurations.size()))
                    return refused(QStringLiteral("The note of %1 has the reserved duration %2.")
                                       .arg(instructionPlace(k, pattern))
                                       .arg(*duration));
                MelodyNote note;
                note.pitch = static_cast<Pitch>(*value);
                // Example: scale code 2 puts the note in octave 6. A pause also takes the octave
                // in force.
                note.octave = kLowestOctave + scaleCode;
                // Example: duration code 3 gives kDurations[3] = 8, an eighth note.
                note.duration = kDurations[static_cast<std::size_t>(*duration)];
                // Every 2-bit value names a DurationSpecifier, so no value is refused here.
                note.specifier = static_cast<DurationSpecifier>(*specifier);
                note.style = style;
                melody.notes.push_back(note);
            } else if (*id == kInstructionScale) {
                const std::optional<int> value = in.read(2);
                if (!value)
                    return endsEarly(instructionPlace(k, pattern));
                scaleCode = *value;
            } else if (*id == kInstructionStyle) {
                const std::optional<int> value = in.read(2);
                if (!value)
                    return endsEarly(instructionPlace(k, pattern));
                if (*value == kStyleReserved)
                    return refused(QStringLiteral("The style of %1 is the reserved value 3.")
                                       .arg(instructionPlace(k, pattern)));
                // Values 0 to 2 map to Natural, Continuous and Staccato in enum order; 3 was
                // refused above.
                style = static_cast<NoteStyle>(*value);
            } else if (*id == kInstructionTempo) {
                const std::optional<int> value = in.read(5);
                if (!value)
                    return endsEarly(instructionPlace(k, pattern));
                // A melody has one tempo here; a later change is not kept.
                if (!tempo)
                    tempo = kBeatsPerMinute[static_cast<std::size_t>(*value)];
            } else if (*id == kInstructionVolume) {
                // The volume is read to move past it; Melody has no field for it.
                if (!in.read(4))
                    return endsEarly(instructionPlace(k, pattern));
            } else {
                return refused(QStringLiteral("Instruction %1 of pattern %2 is of the unknown kind %3.")
                                   .arg(k + 1)
                                   .arg(pattern + 1)
                                   .arg(*id));
            }
        }
    }

    // The song can end at any bit, so the filler up to the next octet boundary is skipped before
    // the end octet.
    in.skipToOctet();
    const std::optional<int> end = in.read(8);
    if (!end)
        return endsEarly(QStringLiteral("the command end"));
    if (*end != kCommandEnd)
        return refused(QStringLiteral("The command end is %1, not 0x00.").arg(hexOctet(*end)));
    // Any octet after the end command makes the whole file a refusal.
    if (in.remaining() > 0)
        return refused(QStringLiteral("%1 octets follow the command end.").arg(in.octetsLeft()));

    // A melody with no tempo instruction plays at 63 beats per minute.
    melody.tempo = tempo.value_or(kDefaultTempo);
    return {std::move(melody), {}};
}

OttDecoding readOttFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("The file cannot be opened: %1").arg(file.errorString()));
    // Reading one octet past the limit tells a file of exactly the limit from a larger one,
    // without loading a large file whole.
    const QByteArray bytes = file.read(kLargestOttFile + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(QStringLiteral("The file cannot be read: %1").arg(file.errorString()));
    if (bytes.size() > kLargestOttFile)
        return refused(QStringLiteral("The file is larger than any ringtone."));
    return decodeOtt(bytes);
}

QString melodyToRtttl(const Melody &melody)
{
    std::vector<int> durations;
    std::vector<int> octaves;
    for (const MelodyNote &note : melody.notes) {
        durations.push_back(note.duration);
        octaves.push_back(note.octave);
    }
    // With no notes the defaults fall back to duration 4 and octave 5.
    const int defaultDuration = mostCommon(kDurations, durations, 4);
    const int defaultOctave = mostCommon(std::array<int, 4>{4, 5, 6, 7}, octaves, 5);

    QString title = melody.title;
    // Example: a title "A:B" is written as "AB".
    title.remove(u':');
    // Built by appending: a title holding "%1" must stay as it is.
    QString text = title + QStringLiteral(":d=") + QString::number(defaultDuration) + QStringLiteral(",o=")
        + QString::number(defaultOctave) + QStringLiteral(",b=") + QString::number(melody.tempo) + u':';
    for (std::size_t i = 0; i < melody.notes.size(); ++i) {
        const MelodyNote &note = melody.notes[i];
        if (i > 0)
            text += u',';
        // Example, with d=8: a quarter note is written "4c" and an eighth note plain "c".
        if (note.duration != defaultDuration)
            text += QString::number(note.duration);
        // Pitch values 0 to 12 index the names in enum order, so a pause is written "p".
        text += QLatin1String(kRtttlNames[static_cast<std::size_t>(note.pitch)]);
        if (note.octave != defaultOctave)
            text += QString::number(note.octave);
        if (note.specifier == DurationSpecifier::Dotted)
            text += u'.';
        else if (note.specifier == DurationSpecifier::DoubleDotted)
            text += QLatin1String("..");
    }
    return text;
}

OttWriting writeOtt(const QString &rtttlText)
{
    RingtoneConversion conversion;
    const RingtoneResult result = conversion.convertChecked(rtttlText);
    if (!result.ok)
        return {{}, result.refusal == RingtoneRefusal::None ? RingtoneRefusal::NoRingtone : result.refusal};
    // The encoder's hex text becomes raw octets, which are the contents of an OTT file.
    return {QByteArray::fromHex(result.hex.toLatin1()), RingtoneRefusal::None};
}

} // namespace pelmora
