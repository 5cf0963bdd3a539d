/*
 * Pins down the RTTTL splitting rules. parseRtttl cuts a text into title, the three defaults and
 * the note tokens, and readNoteToken splits one token into duration digits, upper-case note name,
 * octave digit and a dot flag. Both keep their parts as strings, so the cases show what is read
 * without any range check.
 */
#include "ringtone/rtttl_parser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pelmora {

// Lets gtest show a token's fields when an EXPECT_EQ on NoteToken fails.
void PrintTo(const NoteToken &note, std::ostream *os)
{
    *os << "{dotted=" << note.dotted << " duration=\"" << note.durationDigits.toStdString() << "\" name=\""
        << note.noteName.toStdString() << "\" octave=\"" << note.octaveDigit.toStdString() << "\"}";
}

namespace {

struct SplitCase
{
    const char *name;
    QString text;
    QString title;
    QString duration;
    QString octave;
    QString tempo;
    QStringList notes;
};

class RtttlSplitTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(RtttlSplitTest, SplitsTitleDefaultsAndNotes)
{
    const SplitCase &c = GetParam();
    const ParsedRingtone parsed = parseRtttl(c.text);
    EXPECT_EQ(parsed.title, c.title);
    EXPECT_EQ(parsed.defaultDuration, c.duration);
    EXPECT_EQ(parsed.defaultOctave, c.octave);
    EXPECT_EQ(parsed.tempo, c.tempo);
    EXPECT_EQ(parsed.notes, c.notes);
}

// Read from the rows: the title keeps inner spaces and tabs but loses line breaks and is cut to
// ten characters, while spaces and line breaks are removed everywhere else. A defaults section
// starting with d or D is read by position whatever letters follow. A section starting otherwise,
// or a text with fewer than two colons, takes 4, 5 and 63.
const SplitCase kSplitCases[] = {
    {"LeadingBlanksTrimmed", "  Test:d=4,o=5,b=125:8c6,8e6", "Test", "4", "5", "125", {"8c6", "8e6"}},
    {"LongTitleKeepsTen", "Fourteen chars:d=4,o=5,b=63:c", "Fourteen c", "4", "5", "63", {"c"}},
    {"TitleKeepsInnerSpace", "My Song:d=4,o=5,b=63:c", "My Song", "4", "5", "63", {"c"}},
    {"TitleLineBreaksRemovedBeforeCut", "abcde\r\nfghijkl:d=4,o=5,b=63:c", "abcdefghij", "4", "5", "63", {"c"}},
    {"OnlyBlanksTrimmed", "\tTab:d=4,o=5,b=63:c  ", "\tTab", "4", "5", "63", {"c"}},
    {"SpacesAndBreaksInsideRemoved", "t:d=4, o=5,\r\n b=100:\r\n8c,\r\n 8d", "t", "4", "5", "100", {"8c", "8d"}},
    {"UpperCaseDurationKey", "t:D=8,o=6,b=100:c", "t", "8", "6", "100", {"c"}},
    {"DefaultsReadByPosition", "t:o=6,d=8,b=100:c", "t", "6", "8", "100", {"c"}},
    {"OctaveTakesOneCharacter", "t:d=4,o=56,b=100:c", "t", "4", "5", "100", {"c"}},
    {"DefaultsWithoutCommas", "t:d=8:c", "t", "", "", "8", {"c"}},
    {"NoDurationKeyTakesDefaults", "t:b=100,o=7:c", "t", "4", "5", "63", {"c"}},
    {"TrailingCommaGivesEmptyToken", "t:d=4,o=5,b=63:c,d,", "t", "4", "5", "63", {"c", "d", ""}},
    {"EmptyNoteSection", "t:d=4,o=5,b=63:", "t", "4", "5", "63", {""}},
    {"NoColonAtAll", "c,d,e", "", "4", "5", "63", {"c", "d", "e"}},
    {"NoSecondColon", "t:8c,8d", "t", "4", "5", "63", {"8c", "8d"}},
    {"EmptyTitle", ":d=16,o=7,b=200:c", "", "16", "7", "200", {"c"}},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, RtttlSplitTest, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase> &row) { return std::string(row.param.name); });

TEST(NoteTokenTest, ReadsDurationNameOctaveAndDot)
{
    struct Case
    {
        const char *token;
        NoteToken expected;
    };
    // Read from the rows: up to two leading digits are the duration, the name is upper-cased with
    // an optional sharp, and one digit after it is the octave. A dot anywhere sets dotted, and a
    // stray letter right after the name ends the reading, so 8cx5 has no octave.
    const Case cases[] = {
        {"32p", {false, "32", "P", ""}},
        {"c", {false, "", "C", ""}},
        {"8", {false, "8", "", ""}},
        {"", {false, "", "", ""}},
        {"4c#.7", {true, "4", "C#", "7"}},
        {"4c#7.", {true, "4", "C#", "7"}},
        {"8c.5", {true, "8", "C", "5"}},
        {"8c5.", {true, "8", "C", "5"}},
        {".8c5", {true, "8", "C", "5"}},
        {"c#", {false, "", "C#", ""}},
        {"16a#4x", {false, "16", "A#", "4"}},
        {"8cx5", {false, "8", "C", ""}},
        {"h6", {false, "", "H", "6"}},
        {"8p.", {true, "8", "P", ""}},
        // Three or more leading digits: the first two are the duration, the rest is skipped.
        {"326c5", {false, "32", "C", "5"}},
        {"1234e", {false, "12", "E", ""}},
        {"888", {false, "88", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(readNoteToken(QLatin1String(c.token)), c.expected);
    }
}

} // namespace
} // namespace pelmora
