// RTTTL text as the ringtone tab reads it: parse, read every note token,
// convert. Whatever the encoder accepts must fit one message and decode,
// note for note, in the program's own OTT reader and in the gateway's
// independent decoder.

#include "fuzz_support.h"

#include "base/text_codec.h"
#include "ringtone/ott_file.h"
#include "ringtone/ringtone_encoder.h"
#include "ringtone/rtttl_parser.h"
#include "smart_messaging.h"

#include <array>

using namespace pelmora;

namespace {

// Duration codes index this table: a code of 2 must give a note of duration 4.
constexpr std::array<int, 6> kDurations = {1, 2, 4, 8, 16, 32};
// A scale code of k must give octave 4 + k.
constexpr int kLowestOctave = 4;

// The encoder's hex uses only 0-9 and A-F; a lowercase digit fails the check.
bool isUpperHex(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// The title as it reaches the phone: one Windows-1252 octet a character.
QString titleAsSent(const QString &title)
{
    QByteArray bytes;
    for (const QChar c : title)
        bytes.append(static_cast<char>(codec::windows1252Byte(c)));
    return codec::fromWindows1252(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = codec::decodeTextFile(fuzz::bytesOf(data, size));

    const ParsedRingtone parsed = parseRtttl(text);
    FUZZ_CHECK(std::size_t(parsed.title.size()) <= rtttl::kMaxTitleLength);
    // Parsing always yields at least one note token, whatever the text.
    FUZZ_CHECK(!parsed.notes.isEmpty());
    std::vector<NoteToken> tokens;
    for (const QString &token : parsed.notes) {
        const NoteToken note = readNoteToken(token);
        FUZZ_CHECK(note.durationDigits.size() <= 2);
        FUZZ_CHECK(note.octaveDigit.size() <= 1);
        tokens.push_back(note);
    }

    RingtoneConversion conversion;
    // The converter's ready state must match the result it returns.
    const RingtoneResult result = conversion.convertChecked(text);
    FUZZ_CHECK(conversion.isReady() == result.ok);
    if (!result.ok) {
        FUZZ_CHECK(result.refusal != RingtoneRefusal::None);
        FUZZ_CHECK(result.hex.isEmpty());
        FUZZ_CHECK(!refusalMessage(result.refusal).text.isEmpty());
        return 0;
    }
    FUZZ_CHECK(result.refusal == RingtoneRefusal::None);
    FUZZ_CHECK(result.title == parsed.title);
    FUZZ_CHECK(result.hex.size() <= kMaxRingtoneHexDigits);
    FUZZ_CHECK(result.hex.size() % 2 == 0);
    FUZZ_CHECK(isUpperHex(result.hex));

    // The accepted hex, turned back into octets, must decode in the program's own OTT reader.
    const QByteArray octets = QByteArray::fromHex(result.hex.toLatin1());
    const OttDecoding own = decodeOtt(octets);
    FUZZ_CHECK(own.ok());
    const Melody &melody = *own.melody;
    FUZZ_CHECK(melody.title == titleAsSent(parsed.title));
    FUZZ_CHECK(melody.notes.size() == tokens.size());
    for (std::size_t i = 0; i < tokens.size() && i < melody.notes.size(); ++i) {
        const NoteToken &token = tokens[i];
        const MelodyNote &note = melody.notes[i];
        // A token with no duration or octave digits takes the defaults from the header, so "c#"
        // under d=4 expects the same duration as "4c#".
        const int duration = token.durationDigits.isEmpty() ? durationCode(parsed.defaultDuration)
                                                            : durationCode(token.durationDigits);
        const int scale = token.octaveDigit.isEmpty() ? scaleCode(parsed.defaultOctave) : scaleCode(token.octaveDigit);
        FUZZ_CHECK(static_cast<int>(note.pitch) == noteCode(token.noteName));
        FUZZ_CHECK(duration >= 0 && duration < static_cast<int>(kDurations.size()));
        // The modulo keeps the index in the table even when the range check just above fails.
        FUZZ_CHECK(note.duration == kDurations[static_cast<std::size_t>(duration) % kDurations.size()]);
        FUZZ_CHECK(note.octave == kLowestOctave + scale);
        // Only a single dot is expected, since RTTTL has no double dot or triplet.
        FUZZ_CHECK(note.specifier == (token.dotted ? DurationSpecifier::Dotted : DurationSpecifier::None));
        FUZZ_CHECK(note.style == NoteStyle::Natural);
    }

    const gateway::Octets payload(octets.begin(), octets.end());
    const gateway::Decoded<gateway::Ringtone> theirs = gateway::decodeRingtone(payload);
    FUZZ_CHECK(theirs.value.has_value());
    FUZZ_CHECK(theirs.value->title == melody.title.toStdString());
    FUZZ_CHECK(theirs.value->tempo == melody.tempo);
    FUZZ_CHECK(theirs.value->notes.size() == melody.notes.size());
    for (std::size_t i = 0; i < theirs.value->notes.size() && i < melody.notes.size(); ++i) {
        const gateway::RingtoneNote &their = theirs.value->notes[i];
        const MelodyNote &note = melody.notes[i];
        FUZZ_CHECK(their.duration == note.duration);
        // The gateway's dotted flag is compared with Dotted alone, because a melody from RTTTL
        // cannot be double dotted.
        FUZZ_CHECK(their.dotted == (note.specifier == DurationSpecifier::Dotted));
        FUZZ_CHECK(their.octave.has_value() == !note.isPause());
        if (their.octave)
            FUZZ_CHECK(*their.octave == note.octave);
    }

    // Writing an OTT file straight from the text must give the same octets as the converter's hex.
    const OttWriting written = writeOtt(text);
    FUZZ_CHECK(written.ok());
    FUZZ_CHECK(written.bytes == octets);
    return 0;
}
