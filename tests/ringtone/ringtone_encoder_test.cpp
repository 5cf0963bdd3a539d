/*
 * Tests the RTTTL-to-Smart-Messaging encoder: RingtoneConversion and its checked form, the
 * duration, note, scale and tempo tables, the refusal messages and readRingtoneFile. Output hex is
 * read back by a small independent decoder, BitReader plus decode, that accepts only the layout
 * the encoder writes. Tests can therefore compare notes, scale codes, tempo and instruction counts
 * instead of raw octets. The cases cover worked examples, table defaults, nearest-tempo rounding,
 * positional reading of the defaults section, the payload size limit, text and file length limits,
 * what a refusal leaves in the conversion, and generated tunes holding every note form.
 */
#include "ringtone/ringtone_encoder.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pelmora {
namespace {

// A small reader of Smart Messaging ringing-tone programming commands, written
// from the bit layout so it shares nothing with the encoder.
class BitReader
{
public:
    // Each hex digit becomes four bits, most significant first, so "A" gives 1, 0, 1, 0; a
    // character that is not a hex digit reads as 0 because toInt fails.
    explicit BitReader(const QString &hex)
    {
        for (const QChar c : hex) {
            const int nibble = QString(c).toInt(nullptr, 16);
            for (int bit = 3; bit >= 0; --bit)
                m_bits.push_back((nibble >> bit) & 1);
        }
    }
    // Builds the value most significant bit first. Reading past the last bit returns -1 and sets
    // the overrun flag for good. A comparison with any valid field value then fails, and decode
    // can still check the flag at the end.
    int read(int width)
    {
        int value = 0;
        for (int i = 0; i < width; ++i) {
            if (m_pos >= m_bits.size()) {
                m_overrun = true;
                return -1;
            }
            value = value * 2 + m_bits[m_pos++];
        }
        return value;
    }
    // Filler up to the octet boundary must be zeros.
    bool skipFiller()
    {
        // Reads single bits until the position is a multiple of 8, and reads nothing when it is
        // already on a boundary. A read past the end gives -1, which counts as non-zero filler.
        while (m_pos % 8 != 0) {
            if (read(1) != 0)
                return false;
        }
        return true;
    }
    // True only when every bit has been consumed, so trailing octets make decode refuse.
    bool atEnd() const { return m_pos == m_bits.size(); }
    bool overrun() const { return m_overrun; }

private:
    std::vector<int> m_bits;
    std::size_t m_pos = 0;
    bool m_overrun = false;
};

struct DecodedNote
{
    int note = 0;     // 0 pause, 1 C ... 12 H
    int duration = 0; // 0 whole ... 5 thirty-second
    // 0 for none and 1 for dotted, as the generated round trip expects.
    int specifier = 0;
    int scale = -1;   // 0 for octave 4 ... 3 for octave 7
    bool operator==(const DecodedNote &) const = default;
};

struct DecodedTone
{
    std::string title;
    int tempo = -1;
    int instructionCount = -1; // the pattern's count field
    // Counted apart from the notes, so tests can check that the encoder writes a scale instruction
    // only where the octave changes.
    int scaleInstructions = 0;
    std::vector<DecodedNote> notes;
};

// Returns nothing unless the hex has the encoder's exact layout: two command parts, one pattern,
// only tempo, scale and note instructions, zero filler, a zero end octet and no more bits.
std::optional<DecodedTone> decode(const QString &hex)
{
    BitReader in(hex);
    DecodedTone tone;
    // The programming code, a zero bit, the sound code, then song type 001, whose title follows;
    // the ott_file tests use the same codes.
    if (in.read(8) != 2 || in.read(7) != 0b0100101 || in.read(1) != 0 || in.read(7) != 0b0011101
        || in.read(3) != 0b001)
        return std::nullopt;
    // The 4-bit length allows at most 15 title octets, each taken as one 8-bit character code.
    const int titleLength = in.read(4);
    for (int i = 0; i < titleLength; ++i)
        tone.title.push_back(static_cast<char>(in.read(8)));
    // Exactly one pattern, with a zero header, pattern number 0 and a zero 4-bit field after it.
    if (in.read(8) != 1 || in.read(3) != 0 || in.read(2) != 0 || in.read(4) != 0)
        return std::nullopt;
    // The count covers tempo and scale instructions as well as notes.
    const int count = in.read(8);
    tone.instructionCount = count;
    // Stays -1 until the first scale instruction, so a note placed before any would carry scale -1
    // and fail every expected code.
    int scale = -1;
    for (int i = 0; i < count; ++i) {
        switch (in.read(3)) {
        case 0b100:
            tone.tempo = in.read(5);
            break;
        case 0b010:
            scale = in.read(2);
            ++tone.scaleInstructions;
            break;
        case 0b001: {
            DecodedNote note;
            note.note = in.read(4);
            note.duration = in.read(3);
            note.specifier = in.read(2);
            // Each note records the scale in force, so tests can compare octaves per note even
            // though the file states them only at changes.
            note.scale = scale;
            tone.notes.push_back(note);
            break;
        }
        // Any other instruction kind, style and volume among them, makes the whole decode fail.
        default:
            return std::nullopt;
        }
    }
    // The overrun check catches a -1 stored in a field, such as a note read past the end, that the
    // earlier comparisons never saw.
    if (!in.skipFiller() || in.read(8) != 0 || !in.atEnd() || in.overrun())
        return std::nullopt;
    return tone;
}

// A fresh conversion on each call, so no state from an earlier text carries over.
RingtoneResult convert(const QString &text)
{
    RingtoneConversion conversion;
    return conversion.convert(text);
}

TEST(RingtoneEncoderTest, WorkedExamples)
{
    struct Case
    {
        QString text;
        QString hex;
        QString title;
        int instructions;
    };
    // The instruction counts are one tempo, one scale and the notes: 1 + 1 + 1 = 3 for one note,
    // and 1 + 1 + 3 = 5 for three notes that share octave 6.
    const Case cases[] = {
        {"abc:d=4,o=5,b=63:c", "024A3A4D85898C04000710922800", "abc", 3},
        {"abc:d=4,o=5,b=125:8c6,8e6,4g.6", "024A3A4D85898C04000B1CA22C2AC30900", "abc", 5},
        // Hand-assembled: title length 0000 and no title octets.
        {":d=4,o=5,b=63:c", "024A3A4004000710922800", "", 3},
        // Title bytes are Windows-1252: e-acute is E9.
        {QStringLiteral("Caf\u00e9:d=4,o=5,b=63:c"), "024A3A510D859BA404000710922800", QStringLiteral("Caf\u00e9"), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        RingtoneConversion conversion;
        const RingtoneResult result = conversion.convert(c.text);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.refusal, RingtoneRefusal::None);
        EXPECT_EQ(result.hex, c.hex);
        EXPECT_EQ(result.title, c.title);
        // The accessors must agree with the returned result, since the conversion keeps the last
        // output.
        EXPECT_EQ(conversion.hex(), c.hex);
        EXPECT_EQ(conversion.songTitle(), c.title);
        EXPECT_TRUE(conversion.isReady());
        const auto tone = decode(result.hex);
        ASSERT_TRUE(tone.has_value());
        EXPECT_EQ(tone->instructionCount, c.instructions);
    }
}

TEST(RingtoneEncoderTest, TablesAndTheirDefaults)
{
    struct Case
    {
        int (*table)(const QString &);
        const char *value;
        int code;
    };
    // Unlisted values fall back to each table's default: duration 4 (010), a pause (0000) for
    // notes and octave 5 (01) for scales. E# shares E's code, B and H share one code, and B# and
    // H# become a pause; "08" is not read as 8.
    const Case cases[] = {
        {durationCode, "1", 0b000}, {durationCode, "2", 0b001}, {durationCode, "4", 0b010},
        {durationCode, "8", 0b011}, {durationCode, "16", 0b100}, {durationCode, "32", 0b101},
        {durationCode, "", 0b010}, {durationCode, "3", 0b010}, {durationCode, "64", 0b010},
        {durationCode, "08", 0b010}, {durationCode, "x", 0b010},
        {noteCode, "P", 0b0000}, {noteCode, "C", 0b0001}, {noteCode, "C#", 0b0010}, {noteCode, "D", 0b0011},
        {noteCode, "D#", 0b0100}, {noteCode, "E", 0b0101}, {noteCode, "E#", 0b0101}, {noteCode, "F", 0b0110},
        {noteCode, "F#", 0b0111}, {noteCode, "G", 0b1000}, {noteCode, "G#", 0b1001}, {noteCode, "A", 0b1010},
        {noteCode, "A#", 0b1011}, {noteCode, "H", 0b1100}, {noteCode, "B", 0b1100}, {noteCode, "b", 0b1100},
        {noteCode, "c#", 0b0010}, {noteCode, "", 0b0000}, {noteCode, "B#", 0b0000}, {noteCode, "H#", 0b0000},
        {noteCode, "X", 0b0000},
        {scaleCode, "4", 0b00}, {scaleCode, "5", 0b01}, {scaleCode, "6", 0b10}, {scaleCode, "7", 0b11},
        {scaleCode, "", 0b01}, {scaleCode, "3", 0b01}, {scaleCode, "8", 0b01},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.table(QLatin1String(c.value)), c.code);
    }
}

TEST(RingtoneEncoderTest, TempoTakesTheNearestTableValueFasterOnATie)
{
    struct Case
    {
        const char *bpm;
        int code;
    };
    const Case cases[] = {
        // Every tempo of the table.
        {"25", 0b00000}, {"28", 0b00001}, {"31", 0b00010}, {"35", 0b00011}, {"40", 0b00100},
        {"45", 0b00101}, {"50", 0b00110}, {"56", 0b00111}, {"63", 0b01000}, {"70", 0b01001},
        {"80", 0b01010}, {"90", 0b01011}, {"100", 0b01100}, {"112", 0b01101}, {"125", 0b01110},
        {"140", 0b01111}, {"160", 0b10000}, {"180", 0b10001}, {"200", 0b10010}, {"225", 0b10011},
        {"250", 0b10100}, {"285", 0b10101}, {"320", 0b10110}, {"355", 0b10111}, {"400", 0b11000},
        {"450", 0b11001}, {"500", 0b11010}, {"565", 0b11011}, {"635", 0b11100}, {"715", 0b11101},
        {"800", 0b11110}, {"900", 0b11111},
        // Not a plain number: the default, the code of 63.
        {"", 0b01000}, {"066", 0b01000}, {"0120", 0b01000}, {"abc", 0b01000}, {"12a", 0b01000},
        {"-120", 0b01000}, {"1.5", 0b01000},
        // Between table values: the nearest.
        {"64", 0b01000}, {"66", 0b01000}, {"67", 0b01001}, {"120", 0b01110}, {"118", 0b01101},
        {"119", 0b01110}, {"10", 0b00000}, {"0", 0b00000}, {"1000", 0b11111}, {"99999999999", 0b11111},
        // Exactly half-way: the faster one.
        {"33", 0b00011}, {"53", 0b00111}, {"75", 0b01010}, {"150", 0b10000}, {"850", 0b11111},
    };
    // Worked: 120 lies 8 above 112 and 5 below 125, so it takes 125's code 0b01110. 118 is 6 from
    // 112 and 7 from 125, so it takes 112's code. 33 is 2 from both 31 and 35 and takes the faster
    // 35. Leading zeros, signs and decimals are not plain numbers and give 63's code. 0 and very
    // large values go to the ends of the table.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bpm);
        EXPECT_EQ(tempoCode(QLatin1String(c.bpm)), c.code);
    }
    // The rule reaches the payload: b=120 sends the code of 125.
    EXPECT_EQ(convert(QStringLiteral("t:d=4,o=5,b=120:c")).hex, convert(QStringLiteral("t:d=4,o=5,b=125:c")).hex);
}

TEST(RingtoneEncoderTest, MissingOrMisplacedDefaultsTakeDefaultCodes)
{
    // The reference spells out the defaults themselves: d=4, o=5, b=63.
    const QString reference = convert(QStringLiteral("t:d=4,o=5,b=63:c,8d6")).hex;
    // By position, b=100 sits in the duration slot, where it is no table duration, and the octave
    // and tempo are missing. All three take their defaults, so the text encodes like the
    // reference.
    EXPECT_EQ(convert(QStringLiteral("t:b=100:c,8d6")).hex, reference);
    // Without commas "d=8" lands in the tempo: duration and octave take their
    // defaults, and 8 bpm, a plain number, the nearest tempo 25.
    EXPECT_EQ(convert(QStringLiteral("t:d=8:c,8d6")).hex, convert(QStringLiteral("t:d=4,o=5,b=25:c,8d6")).hex);
    // Read by position: duration "6" and octave "8" are not in their tables.
    EXPECT_EQ(convert(QStringLiteral("t:o=6,d=8,b=100:c,8d6")).hex,
              convert(QStringLiteral("t:d=4,o=5,b=100:c,8d6")).hex);
}

TEST(RingtoneEncoderTest, DefaultsApplyToNotesWithoutTheirOwn)
{
    // Worked: b=200 is tempo code 18. c takes both defaults (16, code 4; octave 7, scale 3), 8d
    // takes only the octave, e4 takes only the duration, and the trailing comma leaves an empty
    // token.
    const auto tone = decode(convert(QStringLiteral("t:d=16,o=7,b=200:c,8d,e4,")).hex);
    ASSERT_TRUE(tone.has_value());
    EXPECT_EQ(tone->tempo, 18);
    const std::vector<DecodedNote> expected = {
        {1, 4, 0, 3},
        {3, 3, 0, 3},
        {5, 4, 0, 0},
        {0, 4, 0, 3}, // the empty final token: a pause of the default duration
    };
    EXPECT_EQ(tone->notes, expected);
}

TEST(RingtoneEncoderTest, OctaveChangesBackAndForthEachGetAScaleInstruction)
{
    RingtoneConversion conversion;
    // The octave goes 5, 6, 5, 5, 7: the first note and each of the three changes get a scale
    // instruction, while the repeated 5 gets none.
    const RingtoneResult result = conversion.convert(QStringLiteral("t:d=4,o=5,b=63:c,c6,c,c,c7"));
    ASSERT_TRUE(result.ok);
    const auto tone = decode(result.hex);
    ASSERT_TRUE(tone.has_value());
    EXPECT_EQ(tone->scaleInstructions, 4);
    const std::vector<DecodedNote> expected = {
        {1, 2, 0, 1}, {1, 2, 0, 2}, {1, 2, 0, 1}, {1, 2, 0, 1}, {1, 2, 0, 3},
    };
    EXPECT_EQ(tone->notes, expected);
    // One tempo, five notes and four scale instructions.
    EXPECT_EQ(tone->instructionCount, 1 + 5 + 4);
}

TEST(RingtoneEncoderTest, ThreeDigitDurationReadsItsFirstTwo)
{
    // Of "326" only "32" is taken (code 5), and the 6 does not become the octave, which stays 5
    // (scale 1). "1688d.6" reads "16" (code 4), a dot and octave 6 (scale 2).
    const auto tone = decode(convert(QStringLiteral("t:d=4,o=5,b=63:326c,1688d.6")).hex);
    ASSERT_TRUE(tone.has_value());
    const std::vector<DecodedNote> expected = {{1, 5, 0, 1}, {3, 4, 1, 2}};
    EXPECT_EQ(tone->notes, expected);
}

// Without a title a tune of n notes in one octave has 63 header bits, 17 for
// the first note and 12 for each further one: 81 further notes fill 1052 bits,
// 132 octets once padded, 266 digits with the end octet; 82 need 134 octets.
QString tuneOfNotes(int count)
{
    QStringList notes;
    for (int i = 0; i < count; ++i)
        notes << QStringLiteral("c");
    // No title, so the header count above has no title bits.
    return QStringLiteral(":d=4,o=5,b=63:") + notes.join(u',');
}

TEST(RingtoneEncoderTest, PayloadOf266DigitsIsAcceptedAnd268Refused)
{
    RingtoneConversion conversion;
    // 82 notes give exactly the largest accepted payload of 266 digits.
    const RingtoneResult fits = conversion.convert(tuneOfNotes(82));
    ASSERT_TRUE(fits.ok);
    EXPECT_EQ(fits.hex.size(), 266);
    EXPECT_TRUE(conversion.isReady());
    ASSERT_TRUE(decode(fits.hex).has_value());
    EXPECT_EQ(decode(fits.hex)->notes.size(), 82u);

    // Both the four-letter title and the 83rd note take the payload past the limit; the refusal
    // clears the hex and readiness.
    const RingtoneResult tooLong = conversion.convert(QStringLiteral("long") + tuneOfNotes(83));
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(tooLong.refusal, RingtoneRefusal::TooLong);
    EXPECT_TRUE(tooLong.hex.isEmpty());
    EXPECT_TRUE(conversion.hex().isEmpty());
    EXPECT_FALSE(conversion.isReady());
    // The parsed title is still recorded although the text was refused.
    EXPECT_EQ(conversion.songTitle(), QStringLiteral("long"));

    // The title counts too: one letter more pushes the 82 notes over.
    EXPECT_EQ(convert(QStringLiteral("x") + tuneOfNotes(82)).refusal, RingtoneRefusal::TooLong);
    // Far longer: the count field wraps, but the payload is refused anyway.
    EXPECT_EQ(convert(tuneOfNotes(300)).refusal, RingtoneRefusal::TooLong);
}

// A text past the length limit is refused before it is split into notes,
// even when what it would encode to is short (blanks are dropped).
TEST(RingtoneEncoderTest, TextPastTheLengthLimitIsRefusedWhole)
{
    const QString tune = QStringLiteral("abc:d=4,o=5,b=63:c");
    // Exactly kMaxRingtoneTextLength characters are accepted, and the trailing blanks leave the
    // encoding equal to the unpadded tune's.
    QString padded = tune + QString(kMaxRingtoneTextLength - tune.size(), u' ');
    RingtoneConversion conversion;
    ASSERT_TRUE(conversion.convertChecked(padded).ok);
    EXPECT_EQ(conversion.hex(), QStringLiteral("024A3A4D85898C04000710922800"));

    // One character over is refused on length alone, though the notes would fit, and the earlier
    // output is cleared.
    padded += u' ';
    const RingtoneResult result = conversion.convertChecked(padded);
    EXPECT_EQ(result.refusal, RingtoneRefusal::TooLong);
    EXPECT_TRUE(conversion.hex().isEmpty());
    EXPECT_FALSE(conversion.isReady());
}

// Commas up to the limit: tens of thousands of pauses, refused once the
// notes pass what one message carries.
TEST(RingtoneEncoderTest, TextOfCommasUpToTheLimitIsRefusedAsTooLong)
{
    const QString prefix = QStringLiteral("x:d=4,o=5,b=63:");
    // Every comma adds an empty token, which encodes as a pause, so the note count runs far past
    // what one message holds.
    const QString text = prefix + QString(kMaxRingtoneTextLength - prefix.size(), u',');
    RingtoneConversion conversion;
    EXPECT_EQ(conversion.convertChecked(text).refusal, RingtoneRefusal::TooLong);
    EXPECT_FALSE(conversion.isReady());
}

// What a ringtone file may hold: up to the limit it is read whole, one byte
// more and nothing is read into the box.
TEST(RingtoneEncoderTest, RingtoneFileIsReadUpToItsLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.txt"));
    const auto writeFile = [&](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // \xe9 is é in Latin-1 and Windows-1252. The checks below show the file is read one character
    // per byte, since é appears and the text length equals the byte count.
    QByteArray bytes("Andr\xe9:d=4,o=5,b=63:c");
    bytes += QByteArray(kMaxRingtoneFileBytes - bytes.size(), ' ');
    writeFile(bytes);
    RingtoneFile read = readRingtoneFile(path);
    EXPECT_EQ(read.refusal, RingtoneRefusal::None);
    EXPECT_TRUE(read.text.startsWith(QString::fromUtf8("Andr\u00e9:d=4")));
    EXPECT_EQ(read.text.size(), kMaxRingtoneFileBytes);

    writeFile(bytes + ' ');
    read = readRingtoneFile(path);
    // One byte over the limit: the file is refused and no text is returned.
    EXPECT_EQ(read.refusal, RingtoneRefusal::FileTooLarge);
    EXPECT_TRUE(read.text.isEmpty());

    // A missing file is not a refusal: it yields no text and the refusal None.
    read = readRingtoneFile(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(read.refusal, RingtoneRefusal::None);
    EXPECT_TRUE(read.text.isEmpty());
}

TEST(RingtoneEncoderTest, EmptyTextChangesNothing)
{
    RingtoneConversion conversion;
    ASSERT_TRUE(conversion.convert(QStringLiteral("abc:d=4,o=5,b=63:c")).ok);
    // A null text reports NoRingtone but leaves the earlier output, title and readiness as they
    // were, unlike convertChecked, which clears readiness for the same text.
    const RingtoneResult result = conversion.convert(QString());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.refusal, RingtoneRefusal::NoRingtone);
    EXPECT_EQ(conversion.hex(), QStringLiteral("024A3A4D85898C04000710922800"));
    EXPECT_EQ(conversion.songTitle(), QStringLiteral("abc"));
    EXPECT_TRUE(conversion.isReady());
}

TEST(RingtoneEncoderTest, CheckedConversionRefusesAndClearsReady)
{
    struct Case
    {
        QString text;
        RingtoneRefusal refusal;
    };
    // An uppercase D= key is still accepted, while a space after the first colon, or blanks alone,
    // make the text NotRtttl; only an empty text is NoRingtone.
    const Case cases[] = {
        {QString(), RingtoneRefusal::NoRingtone},
        {QStringLiteral("d=4,o=5,b=63:c"), RingtoneRefusal::NotRtttl},
        {QStringLiteral("Paste the RTTTL ringtone code into this area or click \r\nopen file to get the ringtone "
                        "\r\nfrom a file.\r\n"),
         RingtoneRefusal::NotRtttl},
        {QStringLiteral("x: d=4:c"), RingtoneRefusal::NotRtttl},
        {QStringLiteral("x:D=4,o=5,b=63:c"), RingtoneRefusal::None},
        {QStringLiteral("   "), RingtoneRefusal::NotRtttl},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(checkRingtoneText(c.text), c.refusal);
        RingtoneConversion conversion;
        // Each conversion starts ready from a good tune, so the readiness check below shows that a
        // refusal clears it.
        ASSERT_TRUE(conversion.convertChecked(QStringLiteral("abc:d=4,o=5,b=63:c")).ok);
        const RingtoneResult result = conversion.convertChecked(c.text);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.ok, c.refusal == RingtoneRefusal::None);
        // A refused text leaves nothing that may be sent.
        EXPECT_EQ(conversion.isReady(), c.refusal == RingtoneRefusal::None);
    }
    RingtoneConversion conversion;
    ASSERT_TRUE(conversion.convertChecked(QStringLiteral("abc:d=4,o=5,b=63:c")).ok);
    // 83 notes pass the text checks and are refused only for payload size, which also clears
    // readiness.
    EXPECT_EQ(conversion.convertChecked(tuneOfNotes(83)).refusal, RingtoneRefusal::TooLong);
    EXPECT_FALSE(conversion.isReady());
}

TEST(RingtoneEncoderTest, RefusalMessages)
{
    struct Case
    {
        RingtoneRefusal refusal;
        const char *text;
        const char *title;
    };
    // The texts keep their CR LF pairs, and None gives an empty title and text.
    const Case cases[] = {
        {RingtoneRefusal::NoRingtone, "No ringtone!", "Ringtone?"},
        {RingtoneRefusal::NotRtttl, "This is not a RTTTL ringtone!", "Ringtone?"},
        {RingtoneRefusal::TooLong, "Ringtone is too long to send.\r\nDelete from the end until it fits.", "Ringtone"},
        {RingtoneRefusal::FileTooLarge, "This file is too large to be a ringtone (more than 8 KB).", "Ringtone"},
        {RingtoneRefusal::None, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const RingtoneMessageBox box = refusalMessage(c.refusal);
        EXPECT_EQ(box.text, QLatin1String(c.text));
        EXPECT_EQ(box.title, QLatin1String(c.title));
    }
}

// Every note name, octave, duration and dotted form, written in the ways
// RTTTL allows, must come back note by note.
TEST(RingtoneEncoderTest, GeneratedTunesRoundTrip)
{
    struct Name
    {
        const char *text;
        int code; // position in P, C, C#, D, D#, E, F, F#, G, G#, A, A#, H
    };
    // Two spellings share one code: e# with e, and b with h.
    const Name names[] = {
        {"p", 0}, {"c", 1}, {"c#", 2}, {"D", 3}, {"d#", 4}, {"e", 5}, {"e#", 5}, {"f", 6},
        {"F#", 7}, {"g", 8}, {"g#", 9}, {"a", 10}, {"a#", 11}, {"b", 12}, {"h", 12},
    };
    const char *durations[] = {"1", "2", "4", "8", "16", "32"};
    const char *octaves[] = {"4", "5", "6", "7"};

    QStringList tokens;
    std::vector<DecodedNote> expected;
    int variant = 0;
    for (const Name &name : names) {
        for (int o = 0; o < 4; ++o) {
            for (int d = 0; d < 6; ++d) {
                for (const bool dotted : {false, true}) {
                    ++variant;
                    // Tunes default to d=8,o=6; every other such note leaves them out.
                    const bool ownDuration = d != 3 || variant % 2 == 0;
                    const bool ownOctave = o != 2 || variant % 3 == 0;
                    QString token = ownDuration ? QLatin1String(durations[d]) : QString();
                    token += QLatin1String(name.text);
                    // The dot goes before the octave on variants 0 and 1 mod 4 and after it on 2
                    // and 3, so both dot positions are used.
                    if (dotted && variant % 4 < 2)
                        token += u'.';
                    if (ownOctave)
                        token += QLatin1String(octaves[o]);
                    if (dotted && variant % 4 >= 2)
                        token += u'.';
                    tokens << token;
                    // The loop indices need no mapping: d is already the duration code (0 for
                    // whole to 5 for 1/32), and o the scale code (0 for octave 4 to 3 for octave
                    // 7).
                    expected.push_back({name.code, d, dotted ? 1 : 0, o});
                }
            }
        }
    }

    // 15 names, 4 octaves, 6 durations and 2 dot forms give 720 notes, split into 36 tunes of 20.
    constexpr int kNotesPerTune = 20;
    for (qsizetype first = 0; first < tokens.size(); first += kNotesPerTune) {
        const QStringList part = tokens.mid(first, kNotesPerTune);
        const QString text = QStringLiteral("rt:d=8,o=6,b=140:") + part.join(u',');
        SCOPED_TRACE(text.toStdString());
        const RingtoneResult result = convert(text);
        ASSERT_TRUE(result.ok);
        const auto tone = decode(result.hex);
        ASSERT_TRUE(tone.has_value());
        EXPECT_EQ(tone->title, "rt");
        // 140 bpm is tempo code 15 (0b01111).
        EXPECT_EQ(tone->tempo, 15);
        const std::vector<DecodedNote> want(expected.begin() + first,
                                            expected.begin() + first + part.size());
        ASSERT_EQ(tone->notes, want);
        int changes = 0;
        // Each tune is converted on its own, so its first note always needs a scale instruction,
        // and each later note needs one only when its octave differs from the note before.
        for (std::size_t i = 0; i < want.size(); ++i)
            changes += (i == 0 || want[i].scale != want[i - 1].scale) ? 1 : 0;
        EXPECT_EQ(tone->scaleInstructions, changes);
    }
}

} // namespace
} // namespace pelmora
