#pragma once

#include "ringtone/ott_file.h"

#include <QtGlobal>

#include <vector>

namespace pelmora {

// A phone buzzer's rendering of a melody: one square wave per note.

inline constexpr int kDefaultSynthRate = 8000;

// The pitch of a note in hertz, equal temperament from A4 = 440 Hz; 0 for a pause.
double noteFrequency(const MelodyNote &note);

// How many samples a note lasts, its rest included: a quarter note takes
// 60 / tempo seconds; the specifier stretches it (dotted 3/2, double dotted
// 7/4, two thirds 2/3). Rounded to the nearest sample.
int noteSampleCount(const MelodyNote &note, int tempo, int sampleRate = kDefaultSynthRate);

// The silent end of a note, so that repeated notes are heard apart: a
// natural note rests its last sixteenth, a staccato note its second half,
// a continuous note not at all.
int noteRestSampleCount(const MelodyNote &note, int sampleCount);

// Square-wave amplitude: a quarter of full scale leaves room in a mixer.
inline constexpr qint16 kSynthAmplitude = 8192;

// 16-bit mono samples of the whole melody, note after note, each note's
// wave starting at its rising edge. Pauses and rests are silent (0).
std::vector<qint16> synthesizeMelody(const Melody &melody, int sampleRate = kDefaultSynthRate);

} // namespace pelmora
