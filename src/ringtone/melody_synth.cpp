/*
 * Turns a decoded melody into 16-bit square-wave samples. synthesizeMelody goes through the notes
 * in order. For each note it asks noteSampleCount for the length at the melody's tempo,
 * noteRestSampleCount for the silent tail and noteFrequency for the pitch. No state passes from
 * one note to the next, so each note's wave restarts at phase zero.
 */
#include "ringtone/melody_synth.h"

#include <cmath>

namespace pelmora {

namespace {

constexpr double kConcertA = 440.0;  // A4
constexpr int kConcertAMidiNumber = 69;
constexpr int kSemitonesPerOctave = 12;

// MIDI numbering: C4 is 60, so octave n starts at 12 * (n + 1).
int midiNumber(const MelodyNote &note)
{
    // Example: A in octave 4 is 12 * 5 + 10 - 1 = 69, concert A. The minus one is there because
    // Pitch::C is 1, with Pause at 0.
    return kSemitonesPerOctave * (note.octave + 1) + static_cast<int>(note.pitch) - static_cast<int>(Pitch::C);
}

double specifierFactor(DurationSpecifier specifier)
{
    switch (specifier) {
    case DurationSpecifier::None:
        return 1.0;
    case DurationSpecifier::Dotted:
        return 1.5;
    case DurationSpecifier::DoubleDotted:
        return 1.75;
    case DurationSpecifier::TwoThirds:
        return 2.0 / 3.0;
    }
    return 1.0;
}

} // namespace

double noteFrequency(const MelodyNote &note)
{
    if (note.isPause())
        return 0.0;
    // Each semitone multiplies the frequency by the twelfth root of 2, so MIDI 81, an octave
    // higher, gives 880 Hz.
    return kConcertA * std::pow(2.0, (midiNumber(note) - kConcertAMidiNumber) / double(kSemitonesPerOctave));
}

int noteSampleCount(const MelodyNote &note, int tempo, int sampleRate)
{
    if (tempo <= 0 || note.duration <= 0 || sampleRate <= 0)
        return 0;
    // Example: a dotted eighth is 4 / 8 * 1.5 = 0.75 quarter notes. At tempo 120 that is 0.375 s,
    // or 3000 samples at 8000 Hz.
    const double quarterNotes = 4.0 / note.duration * specifierFactor(note.specifier);
    const double seconds = quarterNotes * 60.0 / tempo;
    return static_cast<int>(std::lround(seconds * sampleRate));
}

int noteRestSampleCount(const MelodyNote &note, int sampleCount)
{
    switch (note.style) {
    case NoteStyle::Natural:
        return sampleCount / 16;
    case NoteStyle::Continuous:
        return 0;
    case NoteStyle::Staccato:
        return sampleCount / 2;
    }
    return 0;
}

std::vector<qint16> synthesizeMelody(const Melody &melody, int sampleRate)
{
    std::vector<qint16> samples;
    for (const MelodyNote &note : melody.notes) {
        const int length = noteSampleCount(note, melody.tempo, sampleRate);
        // The rest is cut from the note's own length, not added to it, so the melody's timing is
        // unchanged by style.
        const int sounding = note.isPause() ? 0 : length - noteRestSampleCount(note, length);
        const double cyclesPerSample = noteFrequency(note) / sampleRate;
        samples.reserve(samples.size() + static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
            if (i >= sounding) {
                samples.push_back(0);
                continue;
            }
            // High for the first half of each period, low for the second.
            const double phase = i * cyclesPerSample - std::floor(i * cyclesPerSample);
            samples.push_back(phase < 0.5 ? kSynthAmplitude : static_cast<qint16>(-kSynthAmplitude));
        }
    }
    return samples;
}

} // namespace pelmora
