/*
 * Runs the command-line program's convert ringtone command as a child process through
 * test::runProgram, then checks its exit code, both output streams and the file it writes. Each
 * accepted case runs in a temporary folder and compares the written file's exact size and first
 * octets. Each refusal must exit 1 with its message and leave no output file, and each malformed
 * command line must exit 2 with the usage line. One test needs the soxi tool and is skipped when
 * soxi is absent. The one three-note tune, kThreeNotesOtt, serves as input in some cases and as
 * expected output in others.
 */
#include "ringtone/ringtone_encoder.h"
#include "support/process_fixtures.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// Builds the path of a ringtone fixture from the build-time PELMORA_FIXTURES_DIR; the two string
// literals are joined at compile time.
QString fixture(const char *name)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/ringtone/") + QLatin1String(name);
}

// Prefixes every argument list with the convert ringtone command and passes input to the program's
// standard input; by default no input bytes are given.
test::RunResult cli(const QStringList &arguments, const QByteArray &input = {})
{
    return test::runProgram(QStringLiteral(PELMORA_CLI_PATH), QStringList{"convert", "ringtone"} + arguments, input);
}

// 8c6, 8e6, 4g.6 at 125 bpm, titled abc: the encoder's worked example.
const QByteArray kThreeNotesOtt = QByteArray::fromHex("024A3A4D85898C04000B1CA22C2AC30900");

struct ConvertCase
{
    const char *name;
    const char *to;
    const char *inputFile; // a file of the folder, or "-" for standard input
    QByteArray input;      // the file's or standard input's bytes
    // The expected first octets of the written file; for wav only the RIFF tag is compared.
    QByteArray expectedStart;
    // The exact size of the written file, which also shows that the 50000-octet file left there
    // before the run was cut down to the new length.
    qsizetype expectedSize;
};

class ConvertRingtone : public ::testing::TestWithParam<ConvertCase>
{
};

TEST_P(ConvertRingtone, WritesTheFileTheMenuSaves)
{
    const ConvertCase &c = GetParam();
    test::TempFolder folder;
    QString in = QStringLiteral("-");
    // Only a named input is written into the folder; with "-" the input bytes go to standard input
    // instead.
    if (QByteArray(c.inputFile) != "-") {
        folder.write(QLatin1String(c.inputFile), c.input);
        in = folder.file(QLatin1String(c.inputFile));
    }
    // An older file of that name is replaced whole.
    folder.write(QStringLiteral("out"), QByteArray(50000, 'x'));
    // Standard input gets the case's bytes only when the input is "-", so a file case cannot pass
    // by reading standard input.
    const test::RunResult r = cli({"--to", QLatin1String(c.to), in, folder.file(QStringLiteral("out"))},
                                  in == u"-" ? c.input : QByteArray());
    // An accepted conversion prints nothing on either stream; standard error is shown when the
    // exit code is not zero.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
    const QByteArray written = folder.read(QStringLiteral("out"));
    EXPECT_EQ(written.size(), c.expectedSize);
    // Both sides are compared as spaced hex, so a mismatch prints readable octets.
    EXPECT_EQ(written.left(c.expectedStart.size()).toHex(' '), c.expectedStart.toHex(' '));
}

// rtttl_from_standard_input is the 18-character text plus CR LF, 20 octets. rtttl_from_ott writes
// 25 characters plus CR LF, 27 octets, with d=8,o=6, so 8c6 and 8e6 become bare c and e. In the
// wav case, 9600 two-octet samples give 19200 octets after the header.
INSTANTIATE_TEST_SUITE_P(Formats, ConvertRingtone, ::testing::Values(
    ConvertCase{"ott_from_crlf_text", "ott", "Tune.TXT", "abc:d=4,o=5,\r\nb=125:8c6,\r\n8e6,4g.6\r\n", kThreeNotesOtt, 17},
    ConvertCase{"rtttl_from_standard_input", "rtttl", "-", "abc:d=4,o=5,b=63:c", "abc:d=4,o=5,b=63:c\r\n", 20},
    ConvertCase{"rtttl_from_ott", "rtttl", "tune.ott", kThreeNotesOtt, "abc:d=8,o=6,b=125:c,e,4g.\r\n", 27},
    ConvertCase{"ott_from_ott", "ott", "TUNE.OTT", kThreeNotesOtt, kThreeNotesOtt, 17},
    // 0.24 + 0.24 + 0.72 s at 8 kHz: 9600 samples after the 44-octet header.
    ConvertCase{"wav", "wav", "tune.rtttl", "abc:d=4,o=5,b=125:8c6,8e6,4g.6", "RIFF", 44 + 9600 * 2}),
    [](const ::testing::TestParamInfo<ConvertCase> &row) { return std::string(row.param.name); });

TEST(ConvertRingtoneCli, SoxReadsTheWavFile)
{
    // soxi -s prints the number of samples in a file. crlf_lines.txt encodes to the same octets as
    // kThreeNotesOtt in the encode test, so its WAV holds 9600 samples.
    const QString soxi = QStandardPaths::findExecutable(QStringLiteral("soxi"));
    if (soxi.isEmpty())
        GTEST_SKIP() << "soxi (package sox) is not installed";
    test::TempFolder folder;
    const QString wav = folder.file(QStringLiteral("tune.wav"));
    ASSERT_EQ(cli({"--to", "wav", fixture("crlf_lines.txt"), wav}).exitCode, 0);
    QProcess process;
    process.start(soxi, {QStringLiteral("-s"), wav});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("9600"));
}

TEST(ConvertRingtoneCli, OutDashIsStandardOutput)
{
    // With "-" as both input and output, the OTT octets go to standard output and must equal
    // kThreeNotesOtt with nothing after them.
    const test::RunResult r = cli({"--to", "ott", "-", "-"}, "abc:d=4,o=5,b=125:8c6,8e6,4g.6");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, kThreeNotesOtt);
}

// An empty name and 83 notes: the first c plus 82 more ",c". The refusal case expects this to be
// too long to send.
QByteArray longTune()
{
    QByteArray text = ":d=4,o=5,b=63:c";
    for (int i = 1; i < 83; ++i)
        text += ",c";
    return text;
}

struct RefusalCase
{
    const char *name;
    QByteArray input; // on standard input, or in the .ott file when ott is set
    bool ott;
    QByteArray err;   // empty: checked by its first line
    // The expected start of the message when err is empty; the test also requires at least six
    // more octets, so the message goes on past this line.
    QByteArray errStart;
};

class ConvertRingtoneRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

// The tab's messages, and no file.
TEST_P(ConvertRingtoneRefusal, ExitsOneWithTheMessage)
{
    const RefusalCase &c = GetParam();
    test::TempFolder folder;
    QString in = QStringLiteral("-");
    if (c.ott) {
        folder.write(QStringLiteral("bad.ott"), c.input);
        in = folder.file(QStringLiteral("bad.ott"));
    }
    // Asks for wav so that an accepted input would create out.wav; the OTT cases read their file
    // and get no standard input.
    const test::RunResult r = cli({"--to", "wav", in, folder.file(QStringLiteral("out.wav"))}, c.ott ? QByteArray() : c.input);
    EXPECT_EQ(r.exitCode, 1);
    if (!c.err.isEmpty()) {
        EXPECT_EQ(r.err, c.err);
    } else {
        EXPECT_TRUE(r.err.startsWith(c.errStart)) << r.err.toStdString();
        EXPECT_GT(r.err.size(), c.errStart.size() + 5);
    }
    // A refused conversion must not leave even an empty output file.
    EXPECT_FALSE(folder.exists(QStringLiteral("out.wav")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertRingtoneRefusal, ::testing::Values(
    RefusalCase{"no_colon_before_d", "d=4,o=5,b=63:c", false, "This is not a RTTTL ringtone!\n", {}},
    RefusalCase{"empty", "", false, "No ringtone!\n", {}},
    RefusalCase{"too_long", longTune(), false, "Ringtone is too long to send.\nDelete from the end until it fits.\n", {}},
    RefusalCase{"cut_ott", kThreeNotesOtt.left(9), true, {}, "This OTT ringtone could not be read.\n"},
    RefusalCase{"text_named_ott", "abc:d=4,o=5,b=63:c", true, {}, "This OTT ringtone could not be read.\n"}),
    [](const ::testing::TestParamInfo<RefusalCase> &row) { return std::string(row.param.name); });

TEST(ConvertRingtoneCli, AFileTooLargeOrMissingOrAnUnwritableOutIsRefused)
{
    test::TempFolder folder;
    // One octet over kMaxRingtoneFileBytes. The expected text is the program's own refusal message
    // with CR LF turned into LF, and both sides are trimmed.
    folder.write(QStringLiteral("huge.txt"), QByteArray(kMaxRingtoneFileBytes + 1, 'c'));
    const test::RunResult huge = cli({"--to", "ott", folder.file(QStringLiteral("huge.txt")), folder.file(QStringLiteral("o"))});
    EXPECT_EQ(huge.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(huge.err).trimmed(), refusalMessage(RingtoneRefusal::FileTooLarge).text.replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed());

    EXPECT_EQ(cli({"--to", "ott", folder.file(QStringLiteral("missing.txt")), folder.file(QStringLiteral("o"))}).exitCode, 1);
    // The none subfolder is never created, so the output cannot be opened, and the error must name
    // that path.
    const test::RunResult unwritable =
        cli({"--to", "ott", fixture("crlf_lines.txt"), folder.file(QStringLiteral("none/o.ott"))});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains("none/o.ott"));
    // Neither of the refused runs that targeted o created it.
    EXPECT_FALSE(folder.exists(QStringLiteral("o")));
}

TEST(ConvertRingtoneCli, UsageErrorsExitTwo)
{
    const QString tune = fixture("crlf_lines.txt");
    // Each list is wrong in the one way noted beside it; every one must exit 2 and print the full
    // usage line.
    const QStringList cases[] = {
        {tune, "out"},                            // no --to
        {"--to", "mp3", tune, "out"},             // no such format
        {"--to", "ott", tune},                    // no OUT
        {"--to", "ott", tune, "out", "more"},     // one too many
        {"--to", "ott", "--fit", "scale", tune, "out"}, // no such option
        {"--to"},                                 // --to without its value
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test::RunResult r = cli(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("Usage: pelmora-cli convert ringtone --to ott|rtttl|wav FILE|- OUT"));
    }
}

} // namespace
