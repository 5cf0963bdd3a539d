/*
 * Runs the command-line program as a child process and checks what its encode commands print for
 * operator logos, group graphics and picture messages, and how it refuses bad input. Each test
 * passes an argument list to cli, then checks the exit code, the standard output split into lines,
 * and for refusals the error text. Expected pictures are uppercase hex, four pixels to a digit,
 * taken from the shared slope hex or built from a bit predicate.
 */
#include "picture_test_util.h"
#include "support/process_fixtures.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace pelmora;
using test::picturePath;

namespace {

// The program's path is fixed at build time; the result carries exitCode, out and err, with out
// and err as raw bytes.
test::RunResult cli(const QStringList &arguments)
{
    return test::runProgram(QStringLiteral(PELMORA_CLI_PATH), arguments);
}

// Empty pieces are dropped, so a trailing newline adds no empty last line.
QStringList outputLines(const test::RunResult &result)
{
    return QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
}

// Seven white rows of 18 hex digits each (72 pixels at four pixels a digit); the picture message
// pads the slope's rows with them above and below.
const QString kSevenWhiteRows(7 * 18, u'0');

TEST(EncodePictureCli, OperatorLogo)
{
    // The same slope hex follows in both runs; only the header field made from the operator code
    // differs.
    const auto result = cli({"encode", "logo", "--operator", "24001", picturePath("slope.nol")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(outputLines(result),
              QStringList{QStringLiteral("|010706050415820000|42F01000480E01") + test::kSlopeHex});

    const auto sixDigits = cli({"encode", "logo", "--operator", "310260", picturePath("slope.ngg")});
    ASSERT_EQ(sixDigits.exitCode, 0);
    EXPECT_EQ(outputLines(sixDigits),
              QStringList{QStringLiteral("|010706050415820000|13006200480E01") + test::kSlopeHex});
}

TEST(EncodePictureCli, GroupGraphicFromAGif)
{
    // diagonals_80x14.gif: black where (x + 2y) % 7 == 0; columns from 72 on are cut.
    QString bits = test::bitsWhere(14, [](int x, int y) { return (x + 2 * y) % 7 == 0; });
    // Each group of four bits becomes one hex digit, so "1000" gives "8".
    QString hex;
    for (int i = 0; i < bits.size(); i += 4)
        hex += QString::number(bits.mid(i, 4).toInt(nullptr, 2), 16).toUpper();
    const auto result = cli({"encode", "group", picturePath("diagonals_80x14.gif")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(outputLines(result), QStringList{QStringLiteral("|010706050415830000|00480E01") + hex});
}

TEST(EncodePictureCli, PictureMessageWithText)
{
    // In the expected body "48E9", the text is written one byte per character, so é goes out as
    // E9.
    const auto result = cli({"encode", "picture", "--text", "H\u00e9", picturePath("slope.ngg")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = outputLines(result);
    ASSERT_EQ(lines.size(), 3);
    const QString body = QStringLiteral("3000000248E9" "02010000481C01") + kSevenWhiteRows + test::kSlopeHex
        + kSevenWhiteRows;
    // All but the reference, which is drawn at random and the same in the three.
    static const QRegularExpression field(QStringLiteral("^\\|010C0B0003([0-9A-F]{2})030([123])0504158A0000\\|(.*)$"));
    QString reference;
    // Each line holds the part number (1 to 3) and 256 hex digits of the body, the last line
    // whatever is left. For example, part 1 holds digits 256 to 511.
    for (int part = 0; part < 3; ++part) {
        const auto match = field.match(lines.at(part));
        ASSERT_TRUE(match.hasMatch()) << lines.at(part).toStdString();
        EXPECT_EQ(match.captured(2).toInt(), part + 1);
        EXPECT_EQ(match.captured(3), body.mid(256 * part, part < 2 ? 256 : -1));
        EXPECT_NE(match.captured(1), QStringLiteral("00"));
        if (part == 0)
            reference = match.captured(1);
        EXPECT_EQ(match.captured(1), reference);
    }
}

// The rule of the text dialog: a line break goes out as CR LF and counts
// two of the 120 characters.
TEST(EncodePictureCli, PictureMessageLineBreakIsCrLf)
{
    const auto result = cli({"encode", "picture", "--text", "a\nb", picturePath("slope.ngg")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = outputLines(result);
    ASSERT_EQ(lines.size(), 3);
    // "a\nb" goes out as 61 0D0A 62, and the length before it is 04, counting four bytes.
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("|3000000461" "0D0A" "62" "02010000481C01")))
        << lines.at(0).toStdString();

    // 119 characters plus a line break count 121, one over the limit, so the run fails with exit
    // code 1 and prints nothing.
    const auto tooLong = cli({"encode", "picture", "--text", QString(119, u'x') + u'\n', picturePath("slope.ngg")});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_TRUE(tooLong.out.isEmpty());
}

TEST(EncodePictureCli, PictureMessageOfALargePicture)
{
    const auto result = cli({"encode", "picture", picturePath("row1_72x15.gif")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = outputLines(result);
    ASSERT_EQ(lines.size(), 3);
    // Row 1 black: hex digits 18 to 35 of the picture are F.
    const QString body = QStringLiteral("3002010000481C01") + QString(18, u'0') + QString(18, u'F') + QString(504 - 36, u'0');
    // section(u'|', 2) keeps what follows the second '|', the data field of the line.
    EXPECT_EQ(lines.at(0).section(u'|', 2), body.left(256));
    // The body is 16 + 504 = 520 hex digits (28 rows of 18), so the parts hold 256, 256 and 8
    // digits, and the last 8 are white.
    EXPECT_EQ(lines.at(2).section(u'|', 2), QStringLiteral("00000000"));
}

TEST(EncodePictureCli, Refusals)
{
    test::TempFolder folder;
    QFile gif(picturePath("diagonals_80x14.gif"));
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    // GIF bytes saved under a .jpeg name: the content does not match the extension, so the file is
    // refused as not valid.
    folder.write(QStringLiteral("photo.jpeg"), gif.readAll());

    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    // Exit code 1 is expected for pictures or text that are refused, and 2 for usage errors such
    // as a missing operator, a letter in the operator code, a wrong file count or an unknown
    // option.
    const QList<Case> cases = {
        {{"encode", "logo", "--operator", "24001", picturePath("row1_72x15.gif")}, 1,
         "This picture is bigger then 72x14 pixels and can only be sent as Picture Message"},
        {{"encode", "group", picturePath("blocks_80x15.jpg")}, 1,
         "This picture is bigger then 72x14 pixels and can only be sent as Picture Message"},
        {{"encode", "group", folder.file(QStringLiteral("photo.jpeg"))}, 1, "Not a valid file"},
        {{"encode", "picture", picturePath("not_a_picture.gif")}, 1, "This picture could not be read"},
        {{"encode", "group", picturePath("no_such_file.ngg")}, 1, "This picture could not be read"},
        {{"encode", "picture", "--text", QString(121, u'x'), picturePath("slope.ngg")}, 1, "120 characters"},
        {{"encode", "logo", picturePath("slope.nol")}, 2, "usage"},
        {{"encode", "logo", "--operator", "24A01", picturePath("slope.nol")}, 2, "usage"},
        {{"encode", "group"}, 2, "usage"},
        {{"encode", "group", picturePath("slope.nol"), picturePath("slope.ngg")}, 2, "usage"},
        {{"encode", "picture", "--colour", "red", picturePath("slope.ngg")}, 2, "usage"},
    };
    // For every case, standard output must stay empty and the error text must contain the case's
    // message.
    for (const Case &c : cases) {
        const auto result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(result.err).contains(QString::fromUtf8(c.message)))
            << result.err.toStdString();
    }

    // 120 characters are fine.
    EXPECT_EQ(cli({"encode", "picture", "--text", QString(120, u'x'), picturePath("slope.ngg")}).exitCode, 0);
}

} // namespace
