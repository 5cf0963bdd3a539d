/*
 * Runs the encode ringtone command of two builds of the command-line program, PELMORA_CLI_PATH and
 * PELMORA_CLI_FULL_PATH, and compares exit code, standard output and standard error byte for byte.
 * A table of cases covers fixture files with different line breaks and character encodings,
 * standard input, and the three RTTTL refusals; both builds must give identical results. Further
 * tests use the dynamic loader to check that the first build loads no Qt library. Others check
 * that oversized standard input is refused by its size, and how unreadable paths and wrong
 * argument counts are reported.
 */
#include "support/process_fixtures.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace pelmora {
namespace {

QString fixture(const char *name)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/ringtone/") + QLatin1String(name);
}

// An empty name followed by 83 c notes, the first plus 82 more, which the table expects to be
// refused as too long.
QByteArray longTune()
{
    QByteArray text = ":d=4,o=5,b=63:c";
    for (int i = 1; i < 83; ++i)
        text += ",c";
    return text;
}

TEST(EncodeRingtoneCliTest, PrintsTheMessageFieldOrTheRefusal)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        QByteArray input;
        int exitCode;
        QByteArray out;
        QByteArray err;
    };
    // Success prints the message field on one line ending in LF. The Windows-1252 and UTF-8
    // fixtures must give the same line, so the title is read alike from either encoding.
    const Case cases[] = {
        {"file with CR LF line breaks", {fixture("crlf_lines.txt")}, {}, 0,
         "|010706050415810000|024A3A4D85898C04000B1CA22C2AC30900\n", ""},
        {"Windows-1252 file", {fixture("title_cp1252.txt")}, {}, 0,
         "|010706050415810000|024A3A510D859BA404000710922800\n", ""},
        {"UTF-8 file", {fixture("title_utf8.txt")}, {}, 0,
         "|010706050415810000|024A3A510D859BA404000710922800\n", ""},
        {"standard input", {"-"}, "abc:d=4,o=5,b=63:c", 0, "|010706050415810000|024A3A4D85898C04000710922800\n", ""},
        {"no colon before d=", {"-"}, "d=4,o=5,b=63:c", 1, "", "This is not a RTTTL ringtone!\n"},
        {"empty input", {"-"}, "", 1, "", "No ringtone!\n"},
        {"too long", {"-"}, longTune(), 1, "",
         "Ringtone is too long to send.\nDelete from the end until it fits.\n"},
    };
    // pelmora-cli encodes without Qt; the program with every command, over
    // Qt's strings, must say exactly the same.
    for (const char *program : {PELMORA_CLI_PATH, PELMORA_CLI_FULL_PATH}) {
        for (const Case &c : cases) {
            // The trace names both the program and the case, since every case runs once for each
            // build.
            SCOPED_TRACE(std::string(program) + ": " + c.name);
            const test::RunResult r = test::runProgram(
                QString::fromUtf8(program), QStringList{"encode", "ringtone"} + c.arguments, c.input);
            EXPECT_EQ(r.exitCode, c.exitCode);
            EXPECT_EQ(r.out, c.out);
            EXPECT_EQ(r.err, c.err);
        }
    }
}

// A script encoding ringtones starts no Qt library at all.
TEST(EncodeRingtoneCliTest, LoadsNoQtLibrary)
{
    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The dynamic loader lists what the program needs and runs nothing.
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(environment);
    loader.start(QStringLiteral(PELMORA_CLI_PATH), {QStringLiteral("encode"), QStringLiteral("ringtone"), fixture("crlf_lines.txt")});
    ASSERT_TRUE(loader.waitForFinished(30000));
    const QByteArray libraries = loader.readAllStandardOutput();
    // The libc.so check shows that a library list was printed at all, so an empty output cannot
    // pass the libQt check by accident.
    EXPECT_TRUE(libraries.contains("libc.so")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("libQt")) << libraries.toStdString();
}

// Standard input is read no further than a ringtone file may hold: 16 MB
// of commas is refused at once instead of being converted whole.
TEST(EncodeRingtoneCliTest, InputPastTheFileLimitIsRefused)
{
    // A 15-character header, then 16 MiB of commas. The expected answer is the size refusal, not a
    // parse error, and nothing may reach standard output.
    const QByteArray commas = "x:d=4,o=5,b=63:" + QByteArray(16 * 1024 * 1024, ',');
    const test::RunResult r =
        test::runProgram(QStringLiteral(PELMORA_CLI_PATH), {"encode", "ringtone", "-"}, commas);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, QByteArray("This file is too large to be a ringtone (more than 8 KB).\n"));
}

TEST(EncodeRingtoneCliTest, UnreadableFileIsRefused)
{
    const test::RunResult r = test::runProgram(QStringLiteral(PELMORA_CLI_PATH),
                                               {"encode", "ringtone", fixture("no_such_file.txt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    // A missing file is reported with its path followed by the system's error text.
    EXPECT_EQ(r.err, "pelmora-cli: cannot read " + fixture("no_such_file.txt").toUtf8() + ": No such file or directory\n");
    // A folder opens, but is no file: said as Qt's file layer says it.
    const QString folder = QStringLiteral(PELMORA_FIXTURES_DIR "/ringtone");
    for (const char *program : {PELMORA_CLI_PATH, PELMORA_CLI_FULL_PATH}) {
        SCOPED_TRACE(program);
        const test::RunResult d = test::runProgram(QString::fromUtf8(program), {"encode", "ringtone", folder});
        EXPECT_EQ(d.exitCode, 1);
        // Both builds must word the directory error exactly alike.
        EXPECT_EQ(d.err, "pelmora-cli: cannot read " + folder.toUtf8() + ": file to open is a directory\n");
    }
}

TEST(EncodeRingtoneCliTest, WrongArgumentCountIsAUsageError)
{
    // Both zero files and two files are usage errors: exit 2, the usage text, and nothing on
    // standard output.
    const QStringList argumentLists[] = {{}, {fixture("crlf_lines.txt"), fixture("title_utf8.txt")}};
    for (const QStringList &arguments : argumentLists) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test::RunResult r =
            test::runProgram(QStringLiteral(PELMORA_CLI_PATH), QStringList{"encode", "ringtone"} + arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("encode ringtone FILE")) << r.err.toStdString();
    }
}

} // namespace
} // namespace pelmora
