// What the local messaging service makes of the message field: texts as the
// phone shows them, and Smart Messaging payloads built here by hand from
// their layouts.

#include "gateway/gateway_client.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace pelmora::test {
namespace {

// The message field goes after M=. The other fields give the recipient 4670123, sender Me and user
// demo that the log checks expect.
const QByteArray kSendPrefix = "N=4670123&UID=demo&O=Me&PW=1234&VER=2.01&M=";

// Sends one message to a fresh gateway and returns its one log entry; the
// gateway lives on so that its picture files can be read.
QJsonObject deliverOne(GatewayProcess &gateway, const QByteArray &field)
{
    // Uses EXPECT plus an early return, since ASSERT cannot be used in a function that returns a
    // value; a gateway that did not start yields an empty object, and the caller's checks then
    // fail on it.
    EXPECT_TRUE(gateway.started());
    if (!gateway.started())
        return {};
    const HttpAnswer answer = sendToGateway(gateway, kSendPrefix + field);
    // splitReply reads this as code 01, balance 49 and version 2.01, the reply a fresh gateway
    // gives to its first accepted message.
    EXPECT_EQ(answer.body, "01,49,2.01");
    const QList<QJsonObject> log = gateway.log();
    EXPECT_EQ(log.size(), 1);
    // value(0) gives an empty object when the log is empty, instead of indexing past the end.
    return log.value(0);
}

QStringList jsonRows(const QJsonObject &entry)
{
    QStringList rows;
    for (const QJsonValue &row : entry.value(u"rows").toArray())
        rows.append(row.toString());
    return rows;
}

// The PNG beside the log shows the same pixels, black on white.
void expectPng(const QJsonObject &entry, const QStringList &rows)
{
    const QString path = entry.value(u"png").toString();
    ASSERT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << path.toStdString();
    // The sizes are checked first, so the pixel loop cannot read past a row.
    ASSERT_EQ(image.height(), rows.size());
    ASSERT_EQ(image.width(), rows.value(0).size());
    for (int y = 0; y < image.height(); ++y) {
        // A pixel counts as black when its gray level is under 128, and it must be black exactly
        // where the row has '#'.
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qGray(image.pixel(x, y)) < 128, rows[y][x] == u'#') << "pixel " << x << "," << y;
    }
}

// Text messages: the field as the program encodes it, the text as the phone shows it.
struct TextCase
{
    const char *name;
    // The form value as sent, still percent-encoded; kind is the kind the log must report and text
    // the decoded text.
    QByteArray field;
    const char *kind;
    QString text;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class GatewayText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(GatewayText, ShowsTheTextAsThePhoneDoes)
{
    GatewayProcess gateway;
    const QJsonObject entry = deliverOne(gateway, GetParam().field);
    EXPECT_EQ(entry.value(u"kind").toString().toStdString(), GetParam().kind);
    EXPECT_EQ(entry.value(u"text").toString().toStdString(), GetParam().text.toStdString());
    EXPECT_EQ(entry.value(u"recipient").toString(), u"4670123");
    EXPECT_EQ(entry.value(u"sender").toString(), u"Me");
    EXPECT_EQ(entry.value(u"user").toString(), u"demo");
}

// The rows show the decoding rules: %XX escapes are decoded, a backslash followed by n becomes a
// line break, and raw UTF-8 octets and percent-encoded UTF-8 both give Unicode text. A leading
// backslash makes a flash message and is itself dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, GatewayText,
    ::testing::Values(
        TextCase{"Plain", "Hello", "text", QStringLiteral("Hello")},
        TextCase{"PercentBeforeBlank", "50%25%20off", "text", QStringLiteral("50% off")},
        TextCase{"LineBreak", "abcde\\nfghij", "text", QStringLiteral("abcde\nfghij")},
        TextCase{"Ampersand", "salt%20%26%20pepper", "text", QStringLiteral("salt & pepper")},
        TextCase{"EqualsSign", "1%2B1%3D2", "text", QStringLiteral("1+1=2")},
        TextCase{"Hash", "%23tag", "text", QStringLiteral("#tag")},
        TextCase{"QuestionMarkAndSlash", "why?%20a/b", "text", QStringLiteral("why? a/b")},
        TextCase{"Utf8Octets", "\xC3\x85sa%20\xE2\x82\xAC" "5", "text", QStringLiteral("\u00C5sa \u20AC5")},
        TextCase{"PercentEncodedUtf8", "%C3%A5%C3%A4%C3%B6", "text", QStringLiteral("\u00E5\u00E4\u00F6")},
        TextCase{"Flash", "\\Hi", "flash", QStringLiteral("Hi")},
        TextCase{"FlashWithLineBreak", "\\Hi\\nthere", "flash", QStringLiteral("Hi\nthere")},
        TextCase{"InitialText", "Your%20Message%20here%20...\\n", "text", QStringLiteral("Your Message here ...\n")}),
    [](const ::testing::TestParamInfo<TextCase> &row) { return std::string(row.param.name); });

// Ringtones.
const QByteArray kRingtoneHeader = "|010706050415810000|";

struct Note
{
    // The name as the log writes it: "p" for a pause, "b" for H.
    const char *note;
    int octave; // 0: a pause, which has none
    int duration;
    bool dotted;
};

struct RingtoneCase
{
    const char *name;
    QByteArray hex;
    QString title;
    int tempo;
    std::vector<Note> notes;
    // The log's text form: the defaults, then each note as its duration, name, octave and a
    // trailing dot when dotted, as in 4g6.
    QString rtttl;
};

void PrintTo(const RingtoneCase &c, std::ostream *os)
{
    *os << c.name;
}

// Bits most significant first, for payloads written field by field.
class Bits
{
public:
    // Appends the lowest width bits of value, most significant first, so add(3, 5) appends 101;
    // returns itself so calls chain.
    Bits &add(int width, int value)
    {
        for (int i = width - 1; i >= 0; --i)
            m_bits.append((value >> i) & 1 ? '1' : '0');
        return *this;
    }
    // Pads with zeros to a whole octet, then writes each octet as two upper-case hex digits: the
    // bits 101 become 10100000, written A0.
    QByteArray hex() const
    {
        QByteArray padded = m_bits;
        while (padded.size() % 8 != 0)
            padded.append('0');
        QByteArray out;
        for (qsizetype i = 0; i < padded.size(); i += 8)
            out += QByteArray::number(padded.mid(i, 8).toInt(nullptr, 2), 16).rightJustified(2, '0').toUpper();
        return out;
    }

private:
    QByteArray m_bits;
};

// Title "Å" (0xC5 in Windows-1252), tempo 100, a pause before any scale, an
// A#7 of 1/32 and a dotted H4 of 1/2, each octave change with its scale.
QByteArray handBuiltRingtone()
{
    Bits bits;
    bits.add(8, 2);                                          // two command parts
    bits.add(7, 0b0100101).add(1, 0);                        // ringing tone programming, filler
    bits.add(7, 0b0011101);                                  // sound
    bits.add(3, 0b001);                                      // basic song
    bits.add(4, 1).add(8, 0xC5);                             // title
    bits.add(8, 1);                                          // one pattern
    bits.add(3, 0).add(2, 0).add(4, 0).add(8, 6);            // header: A part, no loop, 6 instructions
    bits.add(3, 0b100).add(5, 0b01100);                      // tempo 100
    bits.add(3, 0b001).add(4, 0).add(3, 0b100).add(2, 0);    // pause 1/16
    bits.add(3, 0b010).add(2, 0b11);                         // scale: octave 7
    bits.add(3, 0b001).add(4, 0b1011).add(3, 0b101).add(2, 0); // A# 1/32
    bits.add(3, 0b010).add(2, 0b00);                         // scale: octave 4
    bits.add(3, 0b001).add(4, 0b1100).add(3, 0b001).add(2, 1); // H 1/2 dotted
    return bits.hex() + "00";                                // filler, command end
}

class GatewayRingtone : public ::testing::TestWithParam<RingtoneCase>
{
};

TEST_P(GatewayRingtone, DecodesTheMelody)
{
    const RingtoneCase &c = GetParam();
    GatewayProcess gateway;
    // The hex payload follows the ringtone header in the message field.
    const QJsonObject entry = deliverOne(gateway, kRingtoneHeader + c.hex);

    // When kind is not ringtone, the log's error text is shown with the failure.
    EXPECT_EQ(entry.value(u"kind").toString(), u"ringtone") << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"title").toString().toStdString(), c.title.toStdString());
    EXPECT_EQ(entry.value(u"tempo").toInt(), c.tempo);
    EXPECT_EQ(entry.value(u"rtttl").toString().toStdString(), c.rtttl.toStdString());
    const QJsonArray notes = entry.value(u"notes").toArray();
    ASSERT_EQ(notes.size(), static_cast<qsizetype>(c.notes.size()));
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const QJsonObject n = notes[i].toObject();
        const Note &expected = c.notes[static_cast<std::size_t>(i)];
        EXPECT_EQ(n.value(u"note").toString().toStdString(), expected.note) << "note " << i;
        if (expected.octave == 0)
            EXPECT_TRUE(n.value(u"octave").isNull()) << "note " << i;
        else
            EXPECT_EQ(n.value(u"octave").toInt(), expected.octave) << "note " << i;
        EXPECT_EQ(n.value(u"duration").toInt(), expected.duration) << "note " << i;
        EXPECT_EQ(n.value(u"dotted").toBool(), expected.dotted) << "note " << i;
    }
}

// The comments give the RTTTL each payload was made from. The log's rtttl still writes the
// duration and octave on every note, and it moves the dot after the octave, so 4g.6 reads back as
// 4g6.
INSTANTIATE_TEST_SUITE_P(
    Table, GatewayRingtone,
    ::testing::Values(
        // abc:d=4,o=5,b=63:c
        RingtoneCase{"OneNote", "024A3A4D85898C04000710922800", QStringLiteral("abc"), 63, {{"c", 5, 4, false}},
                     QStringLiteral("abc:d=4,o=5,b=63:4c5")},
        // abc:d=4,o=5,b=125:8c6,8e6,4g.6
        RingtoneCase{"OneScaleThreeNotes",
                     "024A3A4D85898C04000B1CA22C2AC30900",
                     QStringLiteral("abc"),
                     125,
                     {{"c", 6, 8, false}, {"e", 6, 8, false}, {"g", 6, 4, true}},
                     QStringLiteral("abc:d=4,o=5,b=125:8c6,8e6,4g6.")},
        RingtoneCase{"PauseSharpAndH",
                     handBuiltRingtone(),
                     QStringLiteral("\u00C5"),
                     100,
                     {{"p", 0, 16, false}, {"a#", 7, 32, false}, {"b", 4, 2, true}},
                     QStringLiteral("\u00C5:d=4,o=5,b=100:16p,32a#7,2b4.")}),
    [](const ::testing::TestParamInfo<RingtoneCase> &row) { return std::string(row.param.name); });

struct RawCase
{
    const char *name;
    QByteArray field;
};

void PrintTo(const RawCase &c, std::ostream *os)
{
    *os << c.name;
}

class GatewayRaw : public ::testing::TestWithParam<RawCase>
{
};

// Anything the gateway cannot read is logged as kind raw, with the field unchanged under m and a
// non-empty error.
TEST_P(GatewayRaw, DeliversWhatItCannotReadAsRaw)
{
    GatewayProcess gateway;
    const QJsonObject entry = deliverOne(gateway, GetParam().field);
    EXPECT_EQ(entry.value(u"kind").toString(), u"raw");
    EXPECT_EQ(entry.value(u"m").toString().toStdString(), GetParam().field.toStdString());
    EXPECT_FALSE(entry.value(u"error").toString().isEmpty());
}

// Each row changes one thing in a payload that would otherwise be read: the final digits, a cut,
// extra octets, the header's port or length, or a logo body of the wrong size.
INSTANTIATE_TEST_SUITE_P(
    Table, GatewayRaw,
    ::testing::Values(RawCase{"RingtoneWithoutCommandEnd", kRingtoneHeader + "024A3A4D85898C04000710922801"},
                      RawCase{"RingtoneCutShort", kRingtoneHeader + "024A3A4D85898C0400071092"},
                      RawCase{"RingtoneWithTrailingOctets", kRingtoneHeader + "024A3A4D85898C040007109228000000"},
                      RawCase{"UnknownPort", "|010706050415990000|ABCD"},
                      RawCase{"HeaderLengthWrong", "|010806050415810000|024A3A4D85898C04000710922800"},
                      RawCase{"LogoOfWrongSize", "|010706050415820000|42F01000480E01FFFF"}),
    [](const ::testing::TestParamInfo<RawCase> &row) { return std::string(row.param.name); });

// Pictures.
QStringList logoRows()
{
    // 72 by 14 white rows, marked on the first row, a full middle row, an alternating row and the
    // far corner, so a shifted or reordered bit changes the result.
    QStringList rows = blankRows(72, 14);
    rows[0][0] = u'#'; // black, white, white, black: the first digit is 9
    rows[0][3] = u'#';
    rows[6] = QString(72, u'#');
    // Every even x on row 10 is black, so the row's pixels alternate black and white.
    for (int x = 0; x < 72; x += 2)
        rows[10][x] = u'#';
    rows[13][71] = u'#';
    return rows;
}

struct OperatorCase
{
    QByteArray code;
    // Kept as text, so a leading zero such as the one in 01 survives the comparison.
    const char *mcc;
    const char *mnc;
};

void PrintTo(const OperatorCase &c, std::ostream *os)
{
    *os << c.code.toStdString();
}

class GatewayOperatorLogo : public ::testing::TestWithParam<OperatorCase>
{
};

TEST_P(GatewayOperatorLogo, DecodesNetworkAndPicture)
{
    const QStringList rows = logoRows();
    const QByteArray pixels = pixelHex(rows);
    // 72 × 14 = 1008 pixels at four per hex digit gives 252 digits.
    ASSERT_EQ(pixels.size(), 252);
    ASSERT_EQ(pixels.at(0), '9');
    GatewayProcess gateway;
    // After the header come the row's operator code, then the fixed "00480E01", then the pixel
    // hex.
    const QJsonObject entry = deliverOne(gateway, "|010706050415820000|" + GetParam().code + "00480E01" + pixels);

    EXPECT_EQ(entry.value(u"kind").toString(), u"logo") << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"mcc").toString().toStdString(), GetParam().mcc);
    EXPECT_EQ(entry.value(u"mnc").toString().toStdString(), GetParam().mnc);
    EXPECT_EQ(entry.value(u"width").toInt(), 72);
    EXPECT_EQ(entry.value(u"height").toInt(), 14);
    EXPECT_EQ(jsonRows(entry), rows);
    expectPng(entry, rows);
}

INSTANTIATE_TEST_SUITE_P(Codes, GatewayOperatorLogo,
                         ::testing::Values(OperatorCase{"42F010", "240", "01"}, OperatorCase{"13F062", "310", "26"},
                                           // a three-digit network code in the place of the F
                                           OperatorCase{"130062", "310", "260"}),
                         [](const ::testing::TestParamInfo<OperatorCase> &row) {
                             // The test name is Code followed by the hex code, such as Code42F010.
                             return "Code" + row.param.code.toStdString();
                         });

TEST(GatewayCallerGroupGraphic, DecodesThePicture)
{
    const QStringList rows = logoRows();
    GatewayProcess gateway;
    // The same 72 by 14 rows, with no operator code before 00480E01.
    const QJsonObject entry = deliverOne(gateway, "|010706050415830000|00480E01" + pixelHex(rows));

    EXPECT_EQ(entry.value(u"kind").toString(), u"group") << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"width").toInt(), 72);
    EXPECT_EQ(entry.value(u"height").toInt(), 14);
    EXPECT_EQ(jsonRows(entry), rows);
    expectPng(entry, rows);
}

QStringList pictureRows()
{
    // 72 by 28: a corner pixel, a full black row 14, a diagonal from x 20 at y 0 to x 47 at y 27,
    // and the far corner.
    QStringList rows = blankRows(72, 28);
    rows[0][0] = u'#';
    rows[14] = QString(72, u'#');
    for (int y = 0; y < 28; ++y)
        rows[y][y + 20] = u'#';
    rows[27][71] = u'#';
    return rows;
}

// The three message fields of a picture message: the body split after 256
// and 512 hex digits, each part behind a header with the reference.
QList<QByteArray> pictureMessageFields(const QByteArray &textHex, int textLength, const QStringList &rows,
                                       const QByteArray &reference)
{
    // The body starts with 30. When textLength is above 0, a text part follows: 0000, the length
    // as two hex digits, then the text hex. Then come 02, 0100, 00481C01 and the pixels.
    QByteArray body = "30";
    if (textLength > 0)
        body += "0000" + QByteArray::number(textLength, 16).rightJustified(2, '0').toUpper() + textHex;
    // The pixels take 72 × 28 / 4 = 504 digits, so the body without text is 2 + 14 + 504 = 520
    // digits, split 256, 256 and 8; with "Hi" it grows by 10 to 530.
    body += "02" "0100" "00481C01" + pixelHex(rows);
    QList<QByteArray> fields;
    // Every part repeats the same header with the reference and its own part number p + 1, and the
    // last part takes everything after digit 512.
    for (int p = 0; p < 3; ++p)
        fields.append("|010C0B0003" + reference + "030" + QByteArray::number(p + 1) + "0504158A0000|" +
                      body.mid(p * 256, p < 2 ? 256 : -1));
    return fields;
}

struct PictureCase
{
    const char *name;
    QByteArray textHex;
    int textLength;
    QString text;
};

void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.name;
}

class GatewayPictureMessage : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(GatewayPictureMessage, IsLoggedOnceWhenTheLastPartArrives)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    const QStringList rows = pictureRows();
    const QList<QByteArray> fields = pictureMessageFields(GetParam().textHex, GetParam().textLength, rows, "2A");

    // Each part gets a reply and the balance falls 49, 48, 47, one step per part, yet nothing is
    // logged until the third part completes the message.
    EXPECT_EQ(sendToGateway(gateway, kSendPrefix + fields[0]).body, "01,49,2.01");
    EXPECT_EQ(sendToGateway(gateway, kSendPrefix + fields[1]).body, "01,48,2.01");
    EXPECT_TRUE(gateway.log().isEmpty());
    EXPECT_EQ(sendToGateway(gateway, kSendPrefix + fields[2]).body, "01,47,2.01");

    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 1);
    const QJsonObject entry = log[0];
    EXPECT_EQ(entry.value(u"kind").toString(), u"picture") << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"text").toString().toStdString(), GetParam().text.toStdString());
    EXPECT_EQ(entry.value(u"width").toInt(), 72);
    EXPECT_EQ(entry.value(u"height").toInt(), 28);
    // The reference written as 2A in the header reads back as the number 42.
    EXPECT_EQ(entry.value(u"reference").toInt(), 0x2A);
    EXPECT_EQ(jsonRows(entry), rows);
    expectPng(entry, rows);
}

// textLength counts octets, and Windows-1252 uses one octet per character, so 48E92080 has length
// 4.
INSTANTIATE_TEST_SUITE_P(Table, GatewayPictureMessage,
                         ::testing::Values(PictureCase{"WithoutText", "", 0, QString()},
                                           PictureCase{"Hi", "4869", 2, QStringLiteral("Hi")},
                                           // Windows-1252: e acute, euro sign
                                           PictureCase{"Windows1252", "48E92080", 4, QStringLiteral("H\u00E9 \u20AC")}),
                         [](const ::testing::TestParamInfo<PictureCase> &row) { return std::string(row.param.name); });

TEST(GatewayPictureMessageParts, AreJoinedByReference)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started());
    QStringList rowsA = blankRows(72, 28);
    rowsA[3][3] = u'#';
    QStringList rowsB = blankRows(72, 28);
    rowsB[20][60] = u'#';
    // Two messages with references 01 and 02, each with one letter of text and a single black
    // pixel in a different place.
    const QList<QByteArray> a = pictureMessageFields("41", 1, rowsA, "01");
    const QList<QByteArray> b = pictureMessageFields("42", 1, rowsB, "02");

    // The parts are interleaved so that B's last part arrives before A's; the gateway joins parts
    // by reference, not by arrival order.
    for (const QByteArray &field : {a[0], b[0], a[1], b[1], b[2], a[2]})
        EXPECT_EQ(splitReply(sendToGateway(gateway, kSendPrefix + field).body).code, "01");

    const QList<QJsonObject> log = gateway.log();
    // Each message is logged when its last part arrives, so B, completed first, comes before A.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].value(u"text").toString(), u"B");
    EXPECT_EQ(jsonRows(log[0]), rowsB);
    EXPECT_EQ(log[1].value(u"text").toString(), u"A");
    EXPECT_EQ(jsonRows(log[1]), rowsA);
}

} // namespace
} // namespace pelmora::test
