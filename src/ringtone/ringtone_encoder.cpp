#include "ringtone/ringtone_encoder.h"

#include "base/text_codec.h"
#include "base/bit_string.h"
#include "ringtone/rtttl_parser.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace pelmora {

namespace {

// Smart Messaging tempo table; a tempo's code is its position.
constexpr std::array<int, 32> kTempos = {
    25,  28,  31,  35,  40,  45,  50,  56,  63,  70,  80,  90,  100, 112, 125, 140,
    160, 180, 200, 225, 250, 285, 320, 355, 400, 450, 500, 565, 635, 715, 800, 900,
};
constexpr int kTempoCodeWidth = 5;
constexpr auto kDefaultTempoCode = "01000";

constexpr std::array<std::pair<const char *, const char *>, 6> kDurations = {{
    {"1", "000"}, {"2", "001"}, {"4", "010"}, {"8", "011"}, {"16", "100"}, {"32", "101"},
}};
constexpr auto kDefaultDurationCode = "010";

// H is the German name of B. E# keeps the code of E; B# and H# are pauses.
constexpr std::array<std::pair<const char *, const char *>, 15> kNotes = {{
    {"P", "0000"}, {"C", "0001"}, {"C#", "0010"}, {"D", "0011"}, {"D#", "0100"},
    {"E", "0101"}, {"E#", "0101"}, {"F", "0110"}, {"F#", "0111"}, {"G", "1000"},
    {"G#", "1001"}, {"A", "1010"}, {"A#", "1011"}, {"H", "1100"}, {"B", "1100"},
}};
constexpr auto kPauseCode = "0000";

constexpr std::array<std::pair<const char *, const char *>, 4> kScales = {{
    {"4", "00"}, {"5", "01"}, {"6", "10"}, {"7", "11"},
}};
constexpr auto kDefaultScaleCode = "01";

template <std::size_t N>
QString lookUp(const std::array<std::pair<const char *, const char *>, N> &table, const QString &value,
               const char *fallback)
{
    for (const auto &[key, code] : table) {
        if (value == QLatin1String(key))
            return QLatin1String(code);
    }
    return QLatin1String(fallback);
}

// Smart Messaging ringing-tone programming command layout.
constexpr auto kCommandParts = "00000010";          // two command parts follow
constexpr auto kRingingToneProgramming = "01001010"; // 0100101 and one filler bit
constexpr auto kSoundCommand = "0011101";
constexpr auto kBasicSongType = "001";
constexpr auto kOneSongPattern = "00000001";
constexpr auto kPatternHeader = "000";
constexpr auto kPatternIdA = "00";
constexpr auto kNoLoop = "0000";
constexpr auto kTempoInstruction = "100";
constexpr auto kScaleInstruction = "010";
constexpr auto kNoteInstruction = "001";
constexpr auto kCommandEnd = "00000000";
constexpr auto kDotted = "01";
constexpr auto kUndotted = "00";

} // namespace

QString tempoCode(const QString &beatsPerMinute)
{
    // Leading zeros ("066") and anything but plain digits keep the default.
    if (beatsPerMinute.isEmpty() || (beatsPerMinute.size() > 1 && beatsPerMinute.startsWith(u'0')))
        return QLatin1String(kDefaultTempoCode);
    for (const QChar c : beatsPerMinute) {
        if (c < u'0' || c > u'9')
            return QLatin1String(kDefaultTempoCode);
    }
    // Anything of five digits or more is far above the fastest tempo.
    const int value = beatsPerMinute.size() > 4 ? 99999 : beatsPerMinute.toInt();
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < kTempos.size(); ++i) {
        // "<=": on a tie the later, faster tempo wins.
        if (std::abs(kTempos[i] - value) <= std::abs(kTempos[nearest] - value))
            nearest = i;
    }
    return bitField(static_cast<qint32>(nearest), kTempoCodeWidth);
}

QString durationCode(const QString &duration)
{
    return lookUp(kDurations, duration, kDefaultDurationCode);
}

QString noteCode(const QString &noteName)
{
    return lookUp(kNotes, noteName.toUpper(), kPauseCode);
}

QString scaleCode(const QString &octave)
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
    }
    return {};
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
    ready = false;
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

    const ParsedRingtone parsed = parseRtttl(text);
    songTitle = parsed.title;
    result.title = songTitle;

    const QString defaultDurationCode = durationCode(parsed.defaultDuration);
    const QString defaultScaleCode = scaleCode(parsed.defaultOctave);
    const QString tempoBits = tempoCode(parsed.tempo);

    QString titleBits;
    for (const QChar c : songTitle)
        titleBits += bitField(codec::windows1252Byte(c), 8);

    currentScale.clear();
    instructionCount = 1; // the tempo instruction
    QString noteBits;
    for (const QString &token : parsed.notes)
        noteBits += noteInstruction(token, defaultDurationCode, defaultScaleCode);

    // The count field carries the low 8 bits; a longer pattern is refused below anyway.
    const QString bits = QLatin1String(kCommandParts) + QLatin1String(kRingingToneProgramming)
        + QLatin1String(kSoundCommand) + QLatin1String(kBasicSongType)
        + bitField(static_cast<qint32>(songTitle.size()), 4) + titleBits
        + QLatin1String(kOneSongPattern) + QLatin1String(kPatternHeader) + QLatin1String(kPatternIdA)
        + QLatin1String(kNoLoop) + bitField(instructionCount, 8)
        + QLatin1String(kTempoInstruction) + tempoBits + noteBits;
    hex = bitsToHex(padToOctet(bits) + QLatin1String(kCommandEnd));

    if (hex.size() > kMaxRingtoneHexDigits) {
        hex.clear();
        ready = false;
        result.refusal = RingtoneRefusal::TooLong;
        return result;
    }
    ready = true;
    result.ok = true;
    result.hex = hex;
    return result;
}

QString RingtoneConversion::noteInstruction(const QString &token, const QString &defaultDurationCode,
                                            const QString &defaultScaleCode)
{
    const NoteToken note = readNoteToken(token);
    const QString durationBits =
        note.durationDigits.isEmpty() ? defaultDurationCode : durationCode(note.durationDigits);
    const QString scaleBits = note.octaveDigit.isEmpty() ? defaultScaleCode : scaleCode(note.octaveDigit);
    const QString instruction = QLatin1String(kNoteInstruction) + noteCode(note.noteName) + durationBits
        + QLatin1String(note.dotted ? kDotted : kUndotted);

    QString bits;
    if (scaleBits != currentScale) {
        bits = QLatin1String(kScaleInstruction) + scaleBits + instruction;
        instructionCount += 2;
    } else {
        bits = instruction;
        instructionCount += 1;
    }
    currentScale = scaleBits;
    return bits;
}

} // namespace pelmora
