// OTT files: the program's reader against the gateway's decoder on the same
// octets, and a melody read from a file written back through RTTTL and the
// encoder must come back note for note.

#include "fuzz_support.h"

#include "base/text_codec.h"
#include "ringtone/ott_file.h"
#include "ringtone/rtttl_parser.h"
#include "smart_messaging.h"

#include <array>

using namespace pelmora;

namespace {

constexpr std::array<const char *, 13> kNoteNames = {
    "p", "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b",
};

void compareWithGateway(const Melody &melody, const gateway::Ringtone &tone)
{
    FUZZ_CHECK(tone.title == melody.title.toStdString());
    FUZZ_CHECK(tone.tempo == melody.tempo);
    FUZZ_CHECK(tone.notes.size() == melody.notes.size());
    for (std::size_t i = 0; i < tone.notes.size() && i < melody.notes.size(); ++i) {
        const gateway::RingtoneNote &their = tone.notes[i];
        const MelodyNote &note = melody.notes[i];
        FUZZ_CHECK(their.note == kNoteNames[static_cast<std::size_t>(note.pitch)]);
        FUZZ_CHECK(their.duration == note.duration);
        FUZZ_CHECK(their.dotted
                   == (note.specifier == DurationSpecifier::Dotted
                       || note.specifier == DurationSpecifier::DoubleDotted));
        FUZZ_CHECK(their.octave.has_value() == !note.isPause());
        if (their.octave)
            FUZZ_CHECK(*their.octave == note.octave);
    }
}

// What survives RTTTL: a single dot for either dotted form, nothing for a
// triplet, and no style.
MelodyNote asRtttlKeepsIt(MelodyNote note)
{
    if (note.specifier == DurationSpecifier::DoubleDotted)
        note.specifier = DurationSpecifier::Dotted;
    else if (note.specifier == DurationSpecifier::TwoThirds)
        note.specifier = DurationSpecifier::None;
    note.style = NoteStyle::Natural;
    return note;
}

// The title the parser takes from "title:...": leading blanks, ":" and line
// breaks gone, at most ten characters, each one octet of Windows-1252.
QString titleThroughRtttl(QString title)
{
    title.remove(u':');
    qsizetype blanks = 0;
    while (blanks < title.size() && title[blanks] == u' ')
        ++blanks;
    title.remove(0, blanks);
    title.remove(u'\r');
    title.remove(u'\n');
    title = title.left(qsizetype(rtttl::kMaxTitleLength));
    QByteArray bytes;
    for (const QChar c : title)
        bytes.append(static_cast<char>(codec::windows1252Byte(c)));
    return codec::fromWindows1252(bytes);
}

void roundTrip(const Melody &melody)
{
    if (melody.notes.empty())
        return; // RTTTL has no empty note section: it would read one pause
    const QString rtttl = melodyToRtttl(melody);
    const OttWriting written = writeOtt(rtttl);
    if (written.refusal == RingtoneRefusal::TooLong)
        return;
    FUZZ_CHECK(written.ok());
    const OttDecoding again = decodeOtt(written.bytes);
    FUZZ_CHECK(again.ok());
    if (!again.ok())
        return;
    FUZZ_CHECK(again.melody->tempo == melody.tempo);
    FUZZ_CHECK(again.melody->title == titleThroughRtttl(melody.title));
    FUZZ_CHECK(again.melody->notes.size() == melody.notes.size());
    for (std::size_t i = 0; i < melody.notes.size() && i < again.melody->notes.size(); ++i)
        FUZZ_CHECK(again.melody->notes[i] == asRtttlKeepsIt(melody.notes[i]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const OttDecoding own = decodeOtt(bytes);
    FUZZ_CHECK(own.ok() == own.error.isEmpty());

    const gateway::Decoded<gateway::Ringtone> theirs = gateway::decodeRingtone(gateway::Octets(data, data + size));
    FUZZ_CHECK(theirs.value.has_value() == theirs.error.empty());

    if (own.ok()) {
        for (const MelodyNote &note : own.melody->notes) {
            FUZZ_CHECK(note.octave >= 4 && note.octave <= 7);
            FUZZ_CHECK(note.pitch >= Pitch::Pause && note.pitch <= Pitch::B);
        }
        if (theirs.value)
            compareWithGateway(*own.melody, *theirs.value);
        roundTrip(*own.melody);
    }
    return 0;
}
