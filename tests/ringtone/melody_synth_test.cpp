/*
 * Tests the melody synthesizer in several ways: the number of samples a note takes at a given
 * tempo and rate, the frequency it sounds at, and how much of each note is silent rest for each
 * style. It also covers pauses and the empty melody, and finally decodes an OTT ringtone,
 * synthesizes it and writes it as a WAV file that soxi measures. Lengths and rests are compared
 * with sample counts worked out by hand. Pitch is checked both through noteFrequency and by
 * counting rising zero crossings in the synthesized wave with measuredFrequency.
 */
#include "base/wav_writer.h"
#include "ringtone/melody_synth.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

using namespace pelmora;

namespace {

// Builds a MelodyNote with no duration specifier and the natural style unless these are given.
MelodyNote note(Pitch pitch, int octave, int duration, DurationSpecifier specifier = DurationSpecifier::None,
                NoteStyle style = NoteStyle::Natural)
{
    return {pitch, octave, duration, specifier, style};
}

struct LengthCase
{
    const char *name;
    MelodyNote note;
    int tempo;
    int sampleRate;
    int samples; // 60 / tempo s a quarter note, worked out by hand
};

class NoteLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(NoteLength, FollowsTheTempo)
{
    const LengthCase &c = GetParam();
    EXPECT_EQ(noteSampleCount(c.note, c.tempo, c.sampleRate), c.samples);
    // A one-note melody must synthesize to exactly noteSampleCount samples, so the note's rest is
    // counted inside its length and nothing is added around it.
    EXPECT_EQ(synthesizeMelody(Melody{{}, c.tempo, {c.note}}, c.sampleRate).size(), std::size_t(c.samples));
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteLength, ::testing::Values(
    LengthCase{"quarter_125", note(Pitch::C, 5, 4), 125, 8000, 3840},        // 0.48 s
    LengthCase{"eighth_125", note(Pitch::C, 5, 8), 125, 8000, 1920},
    LengthCase{"whole_125", note(Pitch::C, 5, 1), 125, 8000, 15360},
    LengthCase{"half_125", note(Pitch::C, 5, 2), 125, 8000, 7680},
    LengthCase{"sixteenth_125", note(Pitch::C, 5, 16), 125, 8000, 960},
    LengthCase{"thirty_second_125", note(Pitch::C, 5, 32), 125, 8000, 480},
    LengthCase{"dotted_quarter_125", note(Pitch::C, 5, 4, DurationSpecifier::Dotted), 125, 8000, 5760},
    LengthCase{"dotted_eighth_125", note(Pitch::C, 5, 8, DurationSpecifier::Dotted), 125, 8000, 2880},
    LengthCase{"double_dotted_quarter_125", note(Pitch::C, 5, 4, DurationSpecifier::DoubleDotted), 125, 8000, 6720},
    LengthCase{"two_thirds_quarter_125", note(Pitch::C, 5, 4, DurationSpecifier::TwoThirds), 125, 8000, 2560},
    LengthCase{"pause_quarter_125", note(Pitch::Pause, 5, 4), 125, 8000, 3840},
    LengthCase{"quarter_63", note(Pitch::A, 4, 4), 63, 8000, 7619},          // 7619.05
    LengthCase{"half_25", note(Pitch::A, 4, 2), 25, 8000, 38400},            // 4.8 s
    LengthCase{"thirty_second_900", note(Pitch::A, 4, 32), 900, 8000, 67},   // 66.67
    LengthCase{"quarter_100_cd_rate", note(Pitch::A, 4, 4), 100, 44100, 26460}),
    [](const ::testing::TestParamInfo<LengthCase> &row) { return std::string(row.param.name); });

// Rising edges of the wave between first and last, over the time between them.
double measuredFrequency(const std::vector<qint16> &samples, std::size_t end, int sampleRate)
{
    // first and last hold the indices of the first and last rising crossings; edges - 1 whole
    // cycles lie between them.
    std::size_t first = 0;
    std::size_t last = 0;
    int edges = 0;
    for (std::size_t i = 1; i < end; ++i) {
        // A crossing needs a negative sample followed by a strictly positive one, so a zero sample
        // between them hides the crossing, and silent rest adds no edges.
        if (samples[i - 1] < 0 && samples[i] > 0) {
            if (edges == 0)
                first = i;
            last = i;
            ++edges;
        }
    }
    // Fewer than two edges make no full cycle, and the result is reported as 0 Hz.
    if (edges < 2)
        return 0.0;
    // Cycles times the rate, over the samples they span: 880 Hz at 8000 Hz gives about 9.09
    // samples per cycle.
    return (edges - 1) * double(sampleRate) / double(last - first);
}

struct PitchCase
{
    const char *name;
    MelodyNote note;
    double hertz; // equal temperament, A4 = 440 Hz
};

class NotePitch : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P(NotePitch, SoundsAtItsFundamental)
{
    const PitchCase &c = GetParam();
    // noteFrequency must be within 0.01 Hz of the equal-tempered value; the measured wave only
    // needs to be within 1 percent, since crossings fall on whole samples.
    EXPECT_NEAR(noteFrequency(c.note), c.hertz, 0.01);

    // A whole note at 63 bpm: almost four seconds of wave.
    const MelodyNote whole{c.note.pitch, c.note.octave, 1, DurationSpecifier::None, NoteStyle::Natural};
    const std::vector<qint16> samples = synthesizeMelody(Melody{{}, 63, {whole}});
    // Only the sounding part before the note's rest is measured; noteRestSampleCount is given the
    // note's total sample count.
    const std::size_t sounding = samples.size() - std::size_t(noteRestSampleCount(whole, int(samples.size())));
    EXPECT_NEAR(measuredFrequency(samples, sounding, kDefaultSynthRate), c.hertz, c.hertz / 100);
}

INSTANTIATE_TEST_SUITE_P(Notes, NotePitch, ::testing::Values(
    PitchCase{"A4", note(Pitch::A, 4, 4), 440.0},
    PitchCase{"A5", note(Pitch::A, 5, 4), 880.0},
    PitchCase{"C7", note(Pitch::C, 7, 4), 2093.00},
    PitchCase{"C4", note(Pitch::C, 4, 4), 261.63},
    PitchCase{"F_sharp_6", note(Pitch::FSharp, 6, 4), 1479.98},
    PitchCase{"B7", note(Pitch::B, 7, 4), 3951.07}),
    [](const ::testing::TestParamInfo<PitchCase> &row) { return std::string(row.param.name); });

struct RestCase
{
    const char *name;
    NoteStyle style;
    int rest; // of a 3840-sample quarter note
};

class NoteRest : public ::testing::TestWithParam<RestCase>
{
};

// Each note sounds, then rests; the next note starts right after.
TEST_P(NoteRest, EndsEachNoteInSilence)
{
    const RestCase &c = GetParam();
    // Two equal quarter notes at 125 bpm, 3840 samples each, so each note's rest can be located by
    // its offset.
    const Melody melody{{}, 125, {note(Pitch::E, 6, 4, DurationSpecifier::None, c.style),
                                  note(Pitch::E, 6, 4, DurationSpecifier::None, c.style)}};
    const std::vector<qint16> samples = synthesizeMelody(melody);
    ASSERT_EQ(samples.size(), 2u * 3840u);
    for (std::size_t start : {std::size_t(0), std::size_t(3840)}) {
        const auto begin = samples.begin() + std::ptrdiff_t(start);
        const auto restStart = begin + (3840 - c.rest);
        // The sounding part must hold no zero sample and the rest nothing else. In a 3840-sample
        // quarter, natural rests for the last 240 samples (a sixteenth of the note), staccato for
        // the last 1920 (half) and continuous for none.
        EXPECT_EQ(std::count(begin, restStart, 0), 0) << "note at " << start;
        EXPECT_EQ(std::count(restStart, begin + 3840, 0), c.rest) << "note at " << start;
        EXPECT_EQ(*begin, kSynthAmplitude) << "each note starts on its rising edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, NoteRest, ::testing::Values(
    RestCase{"natural", NoteStyle::Natural, 240},
    RestCase{"continuous", NoteStyle::Continuous, 0},
    RestCase{"staccato", NoteStyle::Staccato, 1920}),
    [](const ::testing::TestParamInfo<RestCase> &row) { return std::string(row.param.name); });

TEST(MelodySynth, PausesAreSilentBetweenNotes)
{
    // An eighth note, a quarter-note pause and another eighth: 1920 + 3840 + 1920 samples at 125
    // bpm.
    const Melody melody{{}, 125, {note(Pitch::A, 5, 8), note(Pitch::Pause, 5, 4), note(Pitch::A, 5, 8)}};
    const std::vector<qint16> samples = synthesizeMelody(melody);
    ASSERT_EQ(samples.size(), std::size_t(1920 + 3840 + 1920));
    EXPECT_EQ(std::count(samples.begin() + 1920, samples.begin() + 1920 + 3840, 0), 3840);
    // The second note's first 1800 samples are all nonzero, because its natural rest takes 120 of
    // its 1920 samples, a sixteenth as with the 240 of a quarter.
    EXPECT_EQ(std::count(samples.begin() + 1920 + 3840, samples.begin() + 1920 + 3840 + 1800, 0), 0);
    // 880 Hz within 1 percent, measured over the first note's sounding part.
    EXPECT_NEAR(measuredFrequency(samples, 1800, kDefaultSynthRate), 880.0, 8.8);
}

TEST(MelodySynth, AnEmptyMelodyIsNoSound)
{
    // A default-constructed Melody has no notes and yields an empty sample vector.
    EXPECT_TRUE(synthesizeMelody(Melody{}).empty());
}

// The whole road of "hear the ringtone": the encoder's octets, decoded,
// synthesized and written as a WAV file that SoX reads.
TEST(MelodySynth, ARingtoneBecomesAWavFileOfTheRightLength)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soxi")).isEmpty())
        GTEST_SKIP() << "soxi (package sox) is not installed";
    // The same octets as kThreeNotesOtt in the convert tests; decoded.melody is only dereferenced
    // after ok() has held.
    const OttDecoding decoded = decodeOtt(QByteArray::fromHex("024A3A4D85898C04000B1CA22C2AC30900"));
    ASSERT_TRUE(decoded.ok());
    // 8c6, 8e6, 4g.6 at 125 bpm: 1920 + 1920 + 5760 samples.
    const std::vector<qint16> samples = synthesizeMelody(*decoded.melody);
    ASSERT_EQ(samples.size(), 9600u);

    test::TempFolder folder;
    // wavFile gives the file's bytes for these samples at the default rate, and soxi -s must then
    // count 9600 samples.
    folder.write(QStringLiteral("abc.wav"), wavFile(samples, kDefaultSynthRate));
    QProcess soxi;
    soxi.start(QStandardPaths::findExecutable(QStringLiteral("soxi")),
               {QStringLiteral("-s"), folder.file(QStringLiteral("abc.wav"))});
    ASSERT_TRUE(soxi.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(soxi.readAllStandardOutput()).trimmed(), QStringLiteral("9600"));
}

} // namespace
