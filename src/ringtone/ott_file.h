#pragma once

#include "ringtone/ringtone_encoder.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace pelmora {

// OTT files: the octets of one Smart Messaging ringing-tone programming
// command, as the ringtone encoder produces them in hex.

// Smart Messaging note values: a pause, then the twelve semitones from C.
enum class Pitch {
    Pause,
    C,
    CSharp,
    D,
    DSharp,
    E,
    F,
    FSharp,
    G,
    GSharp,
    A,
    ASharp,
    B,
};

// How long a note lasts beyond its plain duration.
enum class DurationSpecifier {
    None,
    Dotted,       // 3/2
    DoubleDotted, // 7/4
    TwoThirds,    // 2/3, a triplet
};

// How notes are joined.
enum class NoteStyle {
    Natural,    // a short rest after each note
    Continuous, // no rest
    Staccato,   // a long rest
};

struct MelodyNote
{
    Pitch pitch = Pitch::Pause;
    int octave = 5;   // RTTTL octave 4..7, A4 = 440 Hz; for a pause the one in force
    int duration = 4; // 1 whole, 2, 4, 8, 16 or 32
    DurationSpecifier specifier = DurationSpecifier::None;
    NoteStyle style = NoteStyle::Natural;

    bool isPause() const { return pitch == Pitch::Pause; }
    bool operator==(const MelodyNote &) const = default;
};

struct Melody
{
    QString title;
    int tempo = 63; // beats per minute, the first tempo instruction's
    std::vector<MelodyNote> notes;

    bool operator==(const Melody &) const = default;
};

struct OttDecoding
{
    std::optional<Melody> melody;
    QString error; // why there is no melody

    bool ok() const { return melody.has_value(); }
};

// Reads a ringing-tone programming command bit by bit. Refuses, with a
// message, anything it cannot read whole: a truncated file, another command,
// counts that run past the end, reserved values, octets after the end.
// Every pattern is read once; loop values are not expanded.
OttDecoding decodeOtt(const QByteArray &bytes);

// decodeOtt of a file's contents; an error when it cannot be read.
OttDecoding readOttFile(const QString &path);

// RTTTL text of a melody: "title:d=8,o=6,b=125:c,e,4g." with the most common
// duration and octave as defaults. A pause carries its octave when that
// differs from the default, so the encoder places its scale instructions
// where the melody had them. Double-dotted notes are written with "..";
// RTTTL has no triplets, so a two-thirds note is written plain. A ":" in the
// title would end it early and is left out.
QString melodyToRtttl(const Melody &melody);

struct OttWriting
{
    QByteArray bytes; // empty when refused
    RingtoneRefusal refusal = RingtoneRefusal::None;

    bool ok() const { return refusal == RingtoneRefusal::None; }
};

// The OTT octets of RTTTL text: the ringtone encoder's payload, checked as
// the ringtone tab checks it.
OttWriting writeOtt(const QString &rtttlText);

} // namespace pelmora
