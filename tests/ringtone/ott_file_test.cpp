/*
 * Checks the OTT side of the ringtone code. decodeOtt turns ringing-tone programming octets into a
 * Melody, melodyToRtttl writes a melody back as RTTTL, and writeOtt and readOttFile wrap the
 * encoder and file reading. Hand-built bit strings cover what the standard allows beyond the
 * encoder. One parameterised suite checks that RTTTL, then OTT, then melody, then RTTTL again
 * encodes to identical octets; another feeds altered copies of one encoded tune and expects each
 * refusal to name its cause. Cut and bit-flipped files check that decoding ends in either a melody
 * or an error. When gammu is installed, its conversions are compared with decodeOtt in both
 * directions.
 */
#include "ringtone/ott_file.h"
#include "ringtone/rtttl_parser.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// Octets from a bit string written with spaces between its fields.
QByteArray octets(const char *bitsWithSpaces)
{
    // The spaces only group the fields for the reader, so removing them first means the 8-bit
    // slicing below does not depend on where the groups fall.
    QString bits = QString::fromLatin1(bitsWithSpaces);
    bits.remove(u' ');
    // A length that is not a multiple of 8 fails the calling test, and the loop then drops the
    // incomplete last group rather than padding it.
    EXPECT_EQ(bits.size() % 8, 0) << bitsWithSpaces;
    QByteArray bytes;
    for (qsizetype i = 0; i + 8 <= bits.size(); i += 8)
        bytes.append(static_cast<char>(bits.mid(i, 8).toInt(nullptr, 2)));
    return bytes;
}

// Fixes the style to natural so expectations need only pitch, octave, duration and specifier; the
// staccato test spells its notes out in full instead.
MelodyNote note(Pitch pitch, int octave, int duration,
                DurationSpecifier specifier = DurationSpecifier::None)
{
    return {pitch, octave, duration, specifier, NoteStyle::Natural};
}

TEST(OttFile, DecodesTheEncodersWorkedExamples)
{
    // These are the encoder's octets for "abc:d=4,o=5,b=63:c", so decoding them must give back
    // exactly that tune.
    const OttDecoding single = decodeOtt(QByteArray::fromHex("024A3A4D85898C04000710922800"));
    ASSERT_TRUE(single.ok()) << single.error.toStdString();
    EXPECT_EQ(*single.melody, (Melody{QStringLiteral("abc"), 63, {note(Pitch::C, 5, 4)}}));

    const OttDecoding three = decodeOtt(QByteArray::fromHex("024A3A4D85898C04000B1CA22C2AC30900"));
    ASSERT_TRUE(three.ok()) << three.error.toStdString();
    // The tempo comes back as 125, and all three notes carry octave 6, which the file states only
    // once in a scale instruction; the last note keeps its dot.
    EXPECT_EQ(*three.melody, (Melody{QStringLiteral("abc"), 125,
                                     {note(Pitch::C, 6, 8), note(Pitch::E, 6, 8),
                                      note(Pitch::G, 6, 4, DurationSpecifier::Dotted)}}));
    // melodyToRtttl chooses d=8 and o=6 here, so only the dotted quarter G writes its own
    // duration.
    EXPECT_EQ(melodyToRtttl(*three.melody), QStringLiteral("abc:d=8,o=6,b=125:c,e,4g."));
}

TEST(OttFile, ReadsWhatTheStandardAllowsBeyondTheEncoder)
{
    // A temporary song (no title), no scale instruction (scale 2, octave 5),
    // a staccato style, a volume, a second tempo, the three other specifiers,
    // and a second pattern that continues the first one's scale.
    const OttDecoding decoded = decodeOtt(octets(
        "00000010 0100101 0 0011101 010 00000010"
        " 000 00 0000 00000111"
        "  100 01110"        // 125 bpm
        "  101 0111"         // volume
        "  011 10"           // staccato
        "  001 1010 010 10"  // A, quarter, double dotted
        "  010 11"           // scale 4
        "  100 00000"        // another tempo, not kept
        "  001 0000 011 11"  // pause, eighth, two thirds
        " 000 01 0000 00000001"
        "  001 1100 101 00"  // B, 1/32
        " 0000000 00000000"));
    // The bits 010 after the sound part make a temporary song, which has no title length or title
    // field; that is why the expected title is empty.
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    // The A has octave 5 because no scale instruction comes before it. The scale instruction then
    // puts both the pause and the second pattern's B in octave 7. The staccato style holds for all
    // three notes, across the pattern boundary. Only the first tempo is kept, and the volume
    // leaves no trace in the melody.
    const Melody expected{{}, 125,
                          {{Pitch::A, 5, 4, DurationSpecifier::DoubleDotted, NoteStyle::Staccato},
                           {Pitch::Pause, 7, 8, DurationSpecifier::TwoThirds, NoteStyle::Staccato},
                           {Pitch::B, 7, 32, DurationSpecifier::None, NoteStyle::Staccato}}};
    EXPECT_EQ(*decoded.melody, expected);
    // RTTTL has no triplet; the double dot stays readable as a dot.
    EXPECT_EQ(melodyToRtttl(*decoded.melody), QStringLiteral(":d=4,o=7,b=125:a5..,8p,32b"));
}

TEST(OttFile, TitleOfAUnicodeCommandIsUcs2)
{
    // Three command parts: programming, unicode, sound; title "\u0416a".
    const OttDecoding decoded = decodeOtt(octets(
        "00000011 0100101 0 0100010 0 0011101 001 0010"
        " 00000100 00010110 00000000 01100001"
        " 00000001 000 00 0000 00000001 001 0001 010 00"
        " 00000 00000000"));
    // The title length 0010 counts characters, not octets: under the unicode part each of the two
    // characters takes 16 bits, so four octets follow the length.
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.melody->title, QStringLiteral("\u0416a"));
    EXPECT_EQ(decoded.melody->notes, std::vector<MelodyNote>{note(Pitch::C, 5, 4)});
}

// One tune for a parameterised suite: name becomes the generated test's name and rtttl is its
// input text.
struct TuneCase
{
    const char *name;
    QString rtttl;
};

class OttRoundTrip : public ::testing::TestWithParam<TuneCase>
{
};

// RTTTL -> encoder -> OTT -> melody -> RTTTL -> encoder gives the same octets.
TEST_P(OttRoundTrip, EncodesToTheSameOctetsAgain)
{
    // The first encoding is the reference. The note count check below shows the decoder dropped no
    // note before the second pass compares octets.
    const OttWriting first = writeOtt(GetParam().rtttl);
    ASSERT_TRUE(first.ok());
    const OttDecoding decoded = decodeOtt(first.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.melody->notes.size(), parseRtttl(GetParam().rtttl).notes.size());

    // Going through RTTTL again tests melodyToRtttl: a default, octave or specifier written
    // wrongly would change the second encoding.
    const QString again = melodyToRtttl(*decoded.melody);
    const OttWriting second = writeOtt(again);
    ASSERT_TRUE(second.ok()) << again.toStdString();
    // Hex strings are compared rather than QByteArrays so that a failure prints readable octets.
    EXPECT_EQ(second.bytes.toHex(), first.bytes.toHex()) << again.toStdString();
}

// nearest_tempo holds because b=120 is encoded as the table tempo 125, which the decoded melody
// writes back and which encodes to the same code. The e# of sharps shares E's code, and longest
// holds 79 notes: 39 pairs of c,d and a final e.
INSTANTIATE_TEST_SUITE_P(Tunes, OttRoundTrip, ::testing::Values(
    TuneCase{"dotted", QStringLiteral("dots:d=4,o=5,b=100:4c.,8d.6,2p.,16e,c#.7")},
    TuneCase{"sharps", QStringLiteral("sharps:d=8,o=6,b=180:c#,d#,f#,g#,a#,c#7,e#")},
    // Pauses take the default octave: the encoder gives them scale
    // instructions of their own, which the RTTTL must reproduce.
    TuneCase{"pauses", QStringLiteral("pauses:d=16,o=5,b=140:p,8c6,p,4p,c,p,2p7,c7")},
    TuneCase{"octaves", QStringLiteral("octaves:d=4,o=4,b=63:c,c5,c6,c7,c6,c5,c,b7")},
    TuneCase{"every_duration", QStringLiteral("lengths:d=4,o=5,b=200:1c,2d,4e,8f,16g,32a,h")},
    TuneCase{"slowest", QStringLiteral("slow:d=2,o=7,b=25:c,d")},
    TuneCase{"fastest", QStringLiteral("fast:d=32,o=4,b=900:c,d,e,f")},
    TuneCase{"nearest_tempo", QStringLiteral("near:d=4,o=5,b=120:e,d,c")},
    // Read by position: no duration or octave, and the tempo "8".
    TuneCase{"defaults_without_commas", QStringLiteral("plain:d=8:c,d,e")},
    TuneCase{"empty_title", QStringLiteral(":d=4,o=5,b=63:c")},
    TuneCase{"cp1252_title", QStringLiteral("Caf\u00e9 \u20ac:d=8,o=5,b=285:a,g,e")},
    TuneCase{"longest", QStringLiteral("long:d=8,o=5,b=160:") + QStringLiteral("c,d,").repeated(39) + u'e'}),
    [](const ::testing::TestParamInfo<TuneCase> &row) { return std::string(row.param.name); });

TEST(OttFile, RtttlCarriesDefaultsAndTheOctaveOfAPauseThatNeedsOne)
{
    // The colon separates RTTTL sections, so the title "a:b" comes out as "ab". With the defaults
    // d=8 and o=6, the pause in octave 5 must write p5, while the pause in octave 6 writes a bare
    // p.
    const Melody melody{QStringLiteral("a:b"), 160,
                        {note(Pitch::C, 6, 8), note(Pitch::Pause, 5, 8), note(Pitch::D, 6, 16),
                         note(Pitch::Pause, 6, 8), note(Pitch::ASharp, 6, 8, DurationSpecifier::Dotted)}};
    EXPECT_EQ(melodyToRtttl(melody), QStringLiteral("ab:d=8,o=6,b=160:c,p5,16d,p,a#."));
}

TEST(OttFile, RtttlKeepsATitleThatLooksLikeAPlaceholder)
{
    // %1 is the placeholder form of QString::arg; the expected text checks that the title reaches
    // the output literally instead of being replaced.
    const Melody melody{QStringLiteral("50%1 off"), 63, {note(Pitch::C, 5, 4)}};
    EXPECT_EQ(melodyToRtttl(melody), QStringLiteral("50%1 off:d=4,o=5,b=63:c"));
}

struct MalformedCase
{
    const char *name;
    QByteArray bytes;
    // A fragment that the error text must contain, not the whole message.
    const char *message;
};

class OttRefusal : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(OttRefusal, SaysWhy)
{
    // Each case either cuts the encoder's file short, changes one field of it, or builds a minimal
    // file bit by bit, so every message checks one refusal branch of the decoder.
    const OttDecoding decoded = decodeOtt(GetParam().bytes);
    EXPECT_FALSE(decoded.ok());
    // Matching with contains lets a case pin down only the part of the message that names the
    // cause, such as the pattern and instruction numbers, which count from 1.
    EXPECT_TRUE(decoded.error.contains(QLatin1String(GetParam().message))) << decoded.error.toStdString();
}

// The encoder's "abc:d=4,o=5,b=63:c" with one field changed each.
INSTANTIATE_TEST_SUITE_P(Files, OttRefusal, ::testing::Values(
    MalformedCase{"empty", QByteArray(), "empty"},
    MalformedCase{"cut_in_title", QByteArray::fromHex("024A3A4D85"), "ends early, in the title"},
    MalformedCase{"cut_in_notes", QByteArray::fromHex("024A3A4D85898C0400071092"), "ends early, in instruction 3 of pattern 1"},
    MalformedCase{"no_command_end", QByteArray::fromHex("024A3A4D85898C040007109228"), "ends early, in the command end"},
    MalformedCase{"no_command", octets("00000000"), "no command"},
    MalformedCase{"other_command", octets("00000010 0100010 0 0011101 0"), "holds no ringing-tone programming"},
    MalformedCase{"unknown_command", octets("00000010 1000000 0 0011101 0"), "Command part 1 is 0x40"},
    MalformedCase{"no_sound", octets("00000001 0100101 0"), "no sound command"},
    MalformedCase{"sound_not_last", octets("00000011 0100101 0 0011101 0"), "part 2 of 3"},
    MalformedCase{"song_type", octets("00000010 0100101 0 0011101 011 000000"), "Song type 3"},
    MalformedCase{"no_pattern", octets("00000010 0100101 0 0011101 001 0000 00000000 00"), "no pattern"},
    MalformedCase{"too_many_patterns", octets("00000010 0100101 0 0011101 001 0000 11111111 000 00 0000 00000000 000000000 00000000"),
                  "announces 255 patterns"},
    MalformedCase{"too_many_instructions", octets("00000010 0100101 0 0011101 001 0000 00000001 000 00 0000 11001000 000000000 00000000"),
                  "announces 200 instructions"},
    MalformedCase{"no_pattern_header", octets("00000010 0100101 0 0011101 001 0000 00000001 001 00 0000 00000000 000000000 00000000"),
                  "does not begin with a pattern header"},
    MalformedCase{"reserved_note", octets("00000010 0100101 0 0011101 001 0000 00000001 000 00 0000 00000001 001 1101 010 00 00000 00000000"),
                  "reserved value 13"},
    MalformedCase{"reserved_duration", octets("00000010 0100101 0 0011101 001 0000 00000001 000 00 0000 00000001 001 0001 110 00 00000 00000000"),
                  "reserved duration 6"},
    MalformedCase{"reserved_style", octets("00000010 0100101 0 0011101 001 0000 00000001 000 00 0000 00000001 011 11 0000 00000000"),
                  "style of instruction 1 of pattern 1 is the reserved"},
    MalformedCase{"unknown_instruction", octets("00000010 0100101 0 0011101 001 0000 00000001 000 00 0000 00000001 110 00 0000 00000000"),
                  "unknown kind 6"},
    MalformedCase{"command_end", QByteArray::fromHex("024A3A4D85898C04000710922801"), "command end is 0x01"},
    MalformedCase{"after_end", QByteArray::fromHex("024A3A4D85898C040007109228000000"), "2 octets follow"}),
    [](const ::testing::TestParamInfo<MalformedCase> &row) { return std::string(row.param.name); });

TEST(OttFile, EveryCutOfAFileIsRefusedWithoutACrash)
{
    // The tune mixes a sharp, a dot, a pause and two octave changes, so the prefixes end inside
    // several kinds of instruction.
    const QByteArray whole = writeOtt(QStringLiteral("cut:d=8,o=6,b=125:c,d#.,4p,e7,f5")).bytes;
    // Every strict prefix, from zero octets up to one octet short, must be refused; only the full
    // file, checked after the loop, decodes.
    for (qsizetype length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(decodeOtt(whole.left(length)).ok()) << length;
    EXPECT_TRUE(decodeOtt(whole).ok());
}

TEST(OttFile, EveryFlippedBitIsReadOrRefusedWithoutACrash)
{
    const QByteArray whole = writeOtt(QStringLiteral("flip:d=8,o=6,b=125:c,d#.,4p,e7,f5")).bytes;
    for (qsizetype bit = 0; bit < whole.size() * 8; ++bit) {
        QByteArray flipped = whole;
        // Bits count from the most significant bit of each octet, so bit 0 flips 0x80 of the first
        // octet and bit 9 flips 0x40 of the second.
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (0x80 >> (bit % 8)));
        const OttDecoding decoded = decodeOtt(flipped);
        // No outcome is required for a given bit, since a flip may still leave a valid melody. The
        // check is that exactly one of ok() and a non-empty error holds, and reaching the end of
        // the loop shows no flip crashed the decoder.
        EXPECT_NE(decoded.ok(), !decoded.error.isEmpty()) << bit;
    }
}

TEST(OttFile, ReadsAFileAndSaysWhenThereIsNone)
{
    test::TempFolder folder;
    const QByteArray bytes = writeOtt(QStringLiteral("file:d=4,o=5,b=63:c")).bytes;
    folder.write(QStringLiteral("tone.ott"), bytes);
    const OttDecoding decoded = readOttFile(folder.file(QStringLiteral("tone.ott")));
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    // The title shows that the file's content was decoded, not only opened.
    EXPECT_EQ(decoded.melody->title, QStringLiteral("file"));

    // A path that was never written gives an error instead of a melody; the test fixes only the
    // beginning of the message.
    const OttDecoding missing = readOttFile(folder.file(QStringLiteral("none.ott")));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error.startsWith(QLatin1String("The file cannot be opened")));
}

TEST(OttFile, WriteRefusesWhatTheRingtoneTabRefuses)
{
    // A null text is NoRingtone, and a text without the RTTTL sections is NotRtttl.
    EXPECT_EQ(writeOtt(QString()).refusal, RingtoneRefusal::NoRingtone);
    EXPECT_EQ(writeOtt(QStringLiteral("no defaults here")).refusal, RingtoneRefusal::NotRtttl);
    // Even without the one-letter title, 82 notes are the most that fit one message, so 91 are
    // refused, and a refused writing carries no octets.
    const OttWriting tooLong = writeOtt(QStringLiteral("x:d=4,o=5,b=63:") + QStringLiteral("c,").repeated(90) + u'c');
    EXPECT_EQ(tooLong.refusal, RingtoneRefusal::TooLong);
    EXPECT_TRUE(tooLong.bytes.isEmpty());
}

// gammu, an independent Smart Messaging implementation, converts between
// RTTTL and OTT files offline.
QString gammuProgram()
{
    // An empty result means gammu was not found on the PATH, which the gammu tests turn into a
    // skip.
    return QStandardPaths::findExecutable(QStringLiteral("gammu"));
}

bool runGammu(const QStringList &arguments)
{
    QProcess gammu;
    gammu.start(gammuProgram(), arguments);
    // Success needs all three: gammu finished within 30 seconds, was not killed or crashed, and
    // exited with code 0.
    return gammu.waitForFinished(30000) && gammu.exitStatus() == QProcess::NormalExit && gammu.exitCode() == 0;
}

// Indexed by the numeric value of Pitch, so the names must follow the enum's order, pause first.
const std::array<const char *, 13> kPitchNames = {"P", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

class OttAgainstGammu : public ::testing::TestWithParam<TuneCase>
{
};

// gammu reads the encoder's octets to the same notes as decodeOtt. Its RTTTL
// gives pauses no octave, and it may add an "s=" key, so the notes are
// compared one by one.
TEST_P(OttAgainstGammu, ReadsTheSameNotes)
{
    // A skip rather than a failure keeps the suite passing on machines without gammu.
    if (gammuProgram().isEmpty())
        GTEST_SKIP() << "gammu is not installed";
    const OttWriting written = writeOtt(GetParam().rtttl);
    ASSERT_TRUE(written.ok());
    const OttDecoding decoded = decodeOtt(written.bytes);
    ASSERT_TRUE(decoded.ok());

    test::TempFolder folder;
    folder.write(QStringLiteral("tune.ott"), written.bytes);
    // copyringtone converts the OTT file to text; the last argument asks for RTTL output.
    ASSERT_TRUE(runGammu({QStringLiteral("copyringtone"), folder.file(QStringLiteral("tune.ott")),
                          folder.file(QStringLiteral("tune.txt")), QStringLiteral("RTTL")}));
    // gammu's output is read as Latin-1 and trimmed, so a trailing line break does not end up in
    // the last note token.
    const QString text = QString::fromLatin1(folder.read(QStringLiteral("tune.txt"))).trimmed();

    // The groups are title, default duration, default octave, tempo and note list; the optional s=
    // key is skipped without a capture, so the group numbers stay the same either way.
    const QRegularExpressionMatch defaults =
        QRegularExpression(QStringLiteral("^([^:]*):d=(\\d+),o=(\\d),(?:s=\\w,)?b=(\\d+):(.*)$")).match(text);
    ASSERT_TRUE(defaults.hasMatch()) << text.toStdString();
    EXPECT_EQ(defaults.captured(1), decoded.melody->title);
    // The decoded tempo is already the table value the encoder chose, so gammu must report that
    // value, not the one written in the RTTTL.
    EXPECT_EQ(defaults.captured(4).toInt(), decoded.melody->tempo);
    const QStringList tokens = defaults.captured(5).split(u',');
    ASSERT_EQ(std::size_t(tokens.size()), decoded.melody->notes.size()) << text.toStdString();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(tokens[i].toStdString());
        const NoteToken token = readNoteToken(tokens[i]);
        const MelodyNote &expected = decoded.melody->notes[std::size_t(i)];
        // gammu writes B by its German name H.
        const QString name = token.noteName == u"H" ? QStringLiteral("B") : token.noteName;
        EXPECT_EQ(name, QLatin1String(kPitchNames[std::size_t(expected.pitch)]));
        // A token without its own duration or octave takes gammu's header defaults, so both sides
        // are compared as full values.
        const QString duration = token.durationDigits.isEmpty() ? defaults.captured(2) : token.durationDigits;
        EXPECT_EQ(duration.toInt(), expected.duration);
        // Only the plain dot is compared, because these tunes carry no other specifier.
        EXPECT_EQ(token.dotted, expected.specifier == DurationSpecifier::Dotted);
        // Pause octaves are skipped because gammu writes pauses without one.
        if (!expected.isPause()) {
            const QString octave = token.octaveDigit.isEmpty() ? defaults.captured(3) : token.octaveDigit;
            EXPECT_EQ(octave.toInt(), expected.octave);
        }
    }
}

// The same tunes as the round trip, except that sharps has no e# and every_duration has no h.
INSTANTIATE_TEST_SUITE_P(Tunes, OttAgainstGammu, ::testing::Values(
    TuneCase{"dotted", QStringLiteral("dots:d=4,o=5,b=100:4c.,8d.6,2p.,16e,c#.7")},
    TuneCase{"sharps", QStringLiteral("sharps:d=8,o=6,b=180:c#,d#,f#,g#,a#,c#7")},
    TuneCase{"pauses", QStringLiteral("pauses:d=16,o=5,b=140:p,8c6,p,4p,c,p,2p7,c7")},
    TuneCase{"octaves", QStringLiteral("octaves:d=4,o=4,b=63:c,c5,c6,c7,c6,c5,c,b7")},
    TuneCase{"every_duration", QStringLiteral("lengths:d=4,o=5,b=200:1c,2d,4e,8f,16g,32a")}),
    [](const ::testing::TestParamInfo<TuneCase> &row) { return std::string(row.param.name); });

// The other way: gammu's own encoder, which writes style instructions and
// chooses its scale instructions itself, read by decodeOtt.
TEST(OttFile, ReadsGammusEncoding)
{
    if (gammuProgram().isEmpty())
        GTEST_SKIP() << "gammu is not installed";
    test::TempFolder folder;
    // gammu's RTTTL reader drops a last note that no line break ends.
    folder.write(QStringLiteral("tune.txt"), "Tune:d=4,o=5,b=180:8c6,8p,8d#6,4g.6,16a#7,2p,32b4\n");
    ASSERT_TRUE(runGammu({QStringLiteral("copyringtone"), folder.file(QStringLiteral("tune.txt")),
                          folder.file(QStringLiteral("tune.ott"))}));
    const OttDecoding decoded = readOttFile(folder.file(QStringLiteral("tune.ott")));
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.melody->title, QStringLiteral("Tune"));
    EXPECT_EQ(decoded.melody->tempo, 180);
    const std::vector<MelodyNote> &notes = decoded.melody->notes;
    // Seven notes show that the final line break kept gammu from dropping b4.
    ASSERT_EQ(notes.size(), 7u);
    // The loop skips the octave of pauses, so their 0 is never checked.
    const MelodyNote expected[] = {note(Pitch::C, 6, 8), note(Pitch::Pause, 0, 8), note(Pitch::DSharp, 6, 8),
                                   note(Pitch::G, 6, 4, DurationSpecifier::Dotted), note(Pitch::ASharp, 7, 16),
                                   note(Pitch::Pause, 0, 2), note(Pitch::B, 4, 32)};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].pitch, expected[i].pitch);
        EXPECT_EQ(notes[i].duration, expected[i].duration);
        // The specifier tells the dotted G apart from the others; style is not compared, because
        // gammu writes style instructions of its own.
        EXPECT_EQ(notes[i].specifier, expected[i].specifier);
        if (!expected[i].isPause()) {
            EXPECT_EQ(notes[i].octave, expected[i].octave);
        }
    }
}

} // namespace
