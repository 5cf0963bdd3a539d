#include "cli_runner.h"

#include "account/account_file.h"
#include "history/history_store.h"
#include "picture/picture_test_util.h"
#include "support/process_fixtures.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace pelmora;
using namespace pelmora::test;

namespace {

enum class Protocol { Http, Https };

// Used in generated test names, giving names such as text_https.
std::string protocolName(Protocol protocol)
{
    return protocol == Protocol::Https ? "https" : "http";
}

// Builds a path under PELMORA_FIXTURES_DIR, the folder of picture and ringtone files these tests
// send.
QString fixture(const char *relative)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/") + QString::fromLatin1(relative);
}

// The picture as the service draws it: "#" black, "." white, one text a row.
QStringList rowsOf(const QString &bits)
{
    QStringList rows;
    // Cuts the bit string into rows of 72, the picture width; 14 × 72 bits give 14 rows, and a
    // length that is not a multiple of 72 leaves a shorter last row.
    for (qsizetype at = 0; at < bits.size(); at += 72) {
        QString row = bits.mid(at, 72);
        row.replace(u'1', u'#').replace(u'0', u'.');
        rows << row;
    }
    return rows;
}

// Reads the "rows" array of a gateway log entry as strings, for comparison with rowsOf of a bit
// string.
QStringList rowsOf(const QJsonObject &entry)
{
    QStringList rows;
    for (const QJsonValue &row : entry.value(u"rows").toArray())
        rows << row.toString();
    return rows;
}

// bitsWhere with slope draws the test pattern 14 rows high; the slope fixture files must arrive as
// exactly these rows.
QStringList slopeRows()
{
    return rowsOf(bitsWhere(14, slope));
}

// A 14-row picture as a picture message: between seven white rows above and below.
QStringList centredSlopeRows()
{
    // Seven white rows of 72 above and seven below make 28 rows in all.
    const QStringList white(7, QString(72, u'.'));
    return white + slopeRows() + white;
}

QString balanceLine(int messages)
{
    return QStringLiteral(" You have %1 message left to send").arg(messages);
}

// A data folder whose [Service] points at a local messaging service, with
// an account, a phone book and an operator list.
class SendCli : public ::testing::Test
{
protected:
    // Must run before cli in each test that uses a gateway. A failed ASSERT here ends only this
    // helper, not the calling test. The certificate is kept only over HTTPS, so that cli passes
    // --ca-file just then.
    void prepare(const GatewayProcess &gateway, Protocol protocol, const QString &pin = QStringLiteral("1234"))
    {
        ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
        m_certificate = protocol == Protocol::Https ? gateway.certificatePath() : QString();
        writeFolder(gateway.httpPort(), gateway.httpsPort(), protocol, pin);
    }

    void writeFolder(int httpPort, int httpsPort, Protocol protocol, const QString &pin = QStringLiteral("1234"))
    {
        // [Service] gets the host and both ports. [TCP] HTTPS=1 is added only for HTTPS. extraIni
        // goes last, so a test must set it before prepare for its keys to reach the file.
        QByteArray ini = "[Service]\r\nHost=127.0.0.1\r\nHttpPort=" + QByteArray::number(httpPort)
            + "\r\nHttpsPort=" + QByteArray::number(httpsPort) + "\r\n";
        ini += protocol == Protocol::Https ? "[TCP]\r\nHTTPS=1\r\n" : "";
        folder.write(QStringLiteral("pelmora.ini"), ini + extraIni);
        // The account is always user demo; only the PIN varies, which lets a test provoke the
        // wrong-PIN reply.
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"), pin));
        // Phone book lines are "name | number". The name "Smith, John" holds a comma, and the
        // numbers hold blanks, which the CLI drops before sending.
        folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\nSmith, John | 46 70 7654321\r\n");
        // Operator lines are name,code. The quoted name holds a comma, which readNameCodeRecords
        // keeps as part of the name.
        folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\nTele2,24007\r\n");
    }

    // pelmora-cli with the command words, then --folder (and --ca-file over
    // HTTPS), then the rest.
    CliRun cli(const QStringList &words, const QStringList &rest, const QByteArray &input = {},
               const QString &timing = QStringLiteral("replyTick=100,restoreWait=60,partPause=30"))
    {
        // The command words come first, then --folder and, when set, --ca-file, then the rest; the
        // rest may therefore hold options of its own, such as --ca-file in the refusal table.
        QStringList arguments = words;
        arguments << QStringLiteral("--folder") << folder.path();
        if (!m_certificate.isEmpty())
            arguments << QStringLiteral("--ca-file") << m_certificate;
        return runCli(arguments + rest, input, timing);
    }

    CliRun send(const QStringList &arguments, const QByteArray &input = {})
    {
        // The first argument is the kind and becomes the second command word: send({"text",
        // "--to", ...}) runs "send text --folder ... --to ...".
        return cli({QStringLiteral("send"), arguments.first()}, arguments.mid(1), input);
    }

    TempFolder folder;
    QByteArray extraIni;

private:
    // Set only by prepare. A test that calls writeFolder directly therefore runs with no
    // --ca-file.
    QString m_certificate;
};

// ---------------------------------------------------------------------------
// Every kind reaches the service, over HTTP and HTTPS.

struct KindCase
{
    const char *name;
    QStringList arguments; // after "send"
    const char *status;
    int balanceAfter;      // 50 less one per message (a picture message is three)
    const char *kind;      // as the service logs it
    const char *recipient; // as the service got it
    QString text;
    QString title;
    QStringList rows;
    // Checked only when set, for the operator logo. The chosen operator's code is split into its
    // first three digits and the rest: Tele2's 24007 arrives as 240 and 07.
    const char *mcc = nullptr;
    const char *mnc = nullptr;
};

// Non-ASCII letters, characters with a meaning in a URL query (%, &, =, +, #, ?) and a line break.
// The log shows whether all of them arrive unchanged.
const QString kTricky = QStringLiteral("Hej \u00C5sa! 50% & = + # ?\nline two");

// Names are looked up in phone.dat regardless of case ("anna" finds Anna). The number goes out
// without its blanks, and with the leading "00" dropped, except for group, as its row's comment
// says.
const KindCase kKinds[] = {
    {"text", {"text", "--to", "Anna", kTricky}, " Message sent to phone", 49, "text", "46701234567", kTricky, {}, {}},
    {"flash", {"text", "--flash", "--to", "Smith, John", "Flash!"}, " Message sent to phone", 49, "flash",
     "46707654321", QStringLiteral("Flash!"), {}, {}},
    {"ringtone", {"ringtone", "--to", "Anna", fixture("ringtone/title_utf8.txt")}, " Ringtone sent to phone", 49,
     "ringtone", "46701234567", {}, QStringLiteral("Caf\u00E9"), {}},
    {"logo", {"logo", "--to", "Anna", "--operator", "Tele2", fixture("picture/slope.nol")}, " Picture sent to phone",
     49, "logo", "46701234567", {}, {}, slopeRows(), "240", "07"},
    // A logo or group graphic keeps the "00" of the number.
    {"group", {"group", "--to", "0046701234567", fixture("picture/slope.ngg")}, " Picture sent to phone", 49, "group",
     "0046701234567", {}, {}, slopeRows()},
    {"picture", {"picture", "--to", "anna", "--text", "Caf\u00E9 at 8?", fixture("picture/slope.ngg")},
     " Picture message sent to phone", 47, "picture", "46701234567", QStringLiteral("Caf\u00E9 at 8?"), {},
     centredSlopeRows()},
};

class EveryKind : public SendCli, public ::testing::WithParamInterface<std::tuple<KindCase, Protocol>>
{
};

TEST_P(EveryKind, ArrivesAsTheWindowSendsIt)
{
    // Each test starts its own gateway, so the log holds only this run's requests.
    const auto &[c, protocol] = GetParam();
    GatewayOptions options;
    options.https = protocol == Protocol::Https;
    GatewayProcess gateway(options);
    prepare(gateway, protocol);

    const CliRun run = send(c.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A send that succeeds prints two lines: the status, which starts with a blank, and the
    // balance line.
    EXPECT_EQ(run.outLines(), QStringList({QString::fromUtf8(c.status), balanceLine(c.balanceAfter)}));
    EXPECT_EQ(run.err, QString());

    // One entry per send: the three parts of a picture message still make a single entry.
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 1);
    const QJsonObject &entry = log.first();
    EXPECT_EQ(entry.value(u"kind").toString(), QString::fromLatin1(c.kind)) << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"recipient").toString(), QString::fromLatin1(c.recipient));
    EXPECT_EQ(entry.value(u"user").toString(), QStringLiteral("demo"));
    EXPECT_EQ(entry.value(u"balance").toInt(), c.balanceAfter);
    EXPECT_EQ(entry.value(u"text").toString(), c.text);
    // Title, rows and operator are compared only for the kinds that carry them. Text is compared
    // for every kind, so a ringtone, logo or group must arrive with an empty text.
    if (!c.title.isEmpty()) {
        EXPECT_EQ(entry.value(u"title").toString(), c.title);
    }
    if (!c.rows.isEmpty()) {
        EXPECT_EQ(rowsOf(entry), c.rows);
    }
    if (c.mcc) {
        EXPECT_EQ(entry.value(u"mcc").toString(), QString::fromLatin1(c.mcc));
        EXPECT_EQ(entry.value(u"mnc").toString(), QString::fromLatin1(c.mnc));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::Values(Protocol::Http, Protocol::Https)),
                         [](const auto &row) {
                             return std::string(std::get<0>(row.param).name) + "_"
                                 + protocolName(std::get<1>(row.param));
                         });

// ---------------------------------------------------------------------------
// What the service answers decides the exit status: 3 refused, 4 no answer.

struct OutcomeCase
{
    const char *name;
    // fault names the gateway behaviour to switch on, empty for a normal service. pin is what goes
    // into user.dat, and accountBalance is the number of messages the gateway's demo account
    // starts with.
    const char *fault;
    const char *pin;
    int accountBalance;
    int exitCode;
    const char *status;        // the whole status line, or its beginning
    bool statusIsPrefix;
    const char *balance;       // the balance line after a reply; nullptr without one
    // Whether the gateway must log the message as taken.
    bool delivered;
};

// Each row is tried with every kind and both protocols. A wrong PIN and code 95 are replies that
// refuse (exit 3) and come with a balance line; an HTTP 500 and silence are no answer (exit 4) and
// print only the status.
const OutcomeCase kRefusedAndUnanswered[] = {
    {"wrongPin", "", "9999", 50, 3, " Invalid Username or PIN", false, " No messages left", false},
    {"code95", "code95", "1234", 50, 3, " Transmission temporarily failed", false,
     " You have 50 message left to send", false},
    {"http500", "http500", "1234", 50, 4, " Error: 500:Internal Server Error", false, nullptr, false},
    {"silent", "silent", "1234", 50, 4, " No response from server", false, nullptr, false},
};

struct KindArguments
{
    const char *name;
    QStringList arguments;
};

// Here the operator logo picks its operator by code, 24001, in place of a name.
const KindArguments kKindArguments[] = {
    {"text", {"text", "--to", "Anna", "hello"}},
    {"flash", {"text", "--flash", "--to", "Anna", "hello"}},
    {"ringtone", {"ringtone", "--to", "Anna", fixture("ringtone/crlf_lines.txt")}},
    {"logo", {"logo", "--to", "Anna", "--operator", "24001", fixture("picture/slope.nol")}},
    {"group", {"group", "--to", "Anna", fixture("picture/slope.ngg")}},
    {"picture", {"picture", "--to", "Anna", fixture("picture/slope.ngg")}},
};

class Outcomes : public SendCli
{
protected:
    void expectOutcome(const OutcomeCase &c, Protocol protocol, const QStringList &arguments)
    {
        GatewayOptions options;
        options.https = protocol == Protocol::Https;
        options.fault = QString::fromLatin1(c.fault);
        options.delayMs = 80;
        // The gateway's demo account always has PIN 1234 and the case's pin goes into user.dat, so
        // 9999 draws the wrong-PIN reply.
        options.accounts = {{QStringLiteral("demo"), QStringLiteral("1234"), c.accountBalance}};
        GatewayProcess gateway(options);
        prepare(gateway, protocol, QString::fromLatin1(c.pin));

        const CliRun run = send(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        const QStringList lines = run.outLines();
        // One line without a reply and two with one; the count is asserted before the second line
        // is read.
        ASSERT_EQ(lines.size(), c.balance ? 2 : 1) << run.out.toStdString();
        // A dropped connection ends in "Error: " followed by a transfer text that is not fixed, so
        // that row matches only the beginning.
        if (c.statusIsPrefix) {
            EXPECT_TRUE(lines.first().startsWith(QString::fromUtf8(c.status))) << lines.first().toStdString();
        } else {
            EXPECT_EQ(lines.first(), QString::fromUtf8(c.status));
        }
        if (c.balance) {
            EXPECT_EQ(lines.at(1), QString::fromUtf8(c.balance));
        }
        // Only the long and delay rows expect the message to be logged; every refusal and every
        // failure logs nothing.
        EXPECT_EQ(gateway.log().size(), c.delivered ? 1 : 0);
    }
};

class OutcomeOfEveryKind
    : public Outcomes,
      public ::testing::WithParamInterface<std::tuple<OutcomeCase, KindArguments, Protocol>>
{
};

TEST_P(OutcomeOfEveryKind, EndsInTheWindowsStatusAndItsExitStatus)
{
    const auto &[c, kind, protocol] = GetParam();
    expectOutcome(c, protocol, kind.arguments);
}

INSTANTIATE_TEST_SUITE_P(Service, OutcomeOfEveryKind,
                         ::testing::Combine(::testing::ValuesIn(kRefusedAndUnanswered),
                                            ::testing::ValuesIn(kKindArguments),
                                            ::testing::Values(Protocol::Http, Protocol::Https)),
                         [](const auto &row) {
                             return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name
                                 + "_" + protocolName(std::get<2>(row.param));
                         });

// With a balance of 0 the service refuses for lack of messages. An unrecognised reply is also a
// refusal (exit 3), and a dropped connection is a transfer error (exit 4). The long and delay
// modes still end in a message sent, with 49 left.
const OutcomeCase kFaults[] = {
    {"noMessagesLeft", "", "1234", 0, 3, " SMS account balance not sufficient", false, " No messages left", false},
    {"garbage", "garbage", "1234", 50, 3, " Unknown responsecode from server", false, " No messages left", false},
    {"drop", "drop", "1234", 50, 4, " Error: ", true, nullptr, false},
    {"long", "long", "1234", 50, 0, " Message sent to phone", false, " You have 49 message left to send", true},
    {"delay", "delay", "1234", 50, 0, " Message sent to phone", false, " You have 49 message left to send", true},
};

class ServiceFaults : public Outcomes, public ::testing::WithParamInterface<std::tuple<OutcomeCase, Protocol>>
{
};

TEST_P(ServiceFaults, EndInTheWindowsStatusAndTheirExitStatus)
{
    const auto &[c, protocol] = GetParam();
    expectOutcome(c, protocol, {"text", "--to", "Anna", "hello"});
}

INSTANTIATE_TEST_SUITE_P(Modes, ServiceFaults,
                         ::testing::Combine(::testing::ValuesIn(kFaults),
                                            ::testing::Values(Protocol::Http, Protocol::Https)),
                         [](const auto &row) {
                             return std::string(std::get<0>(row.param).name) + "_"
                                 + protocolName(std::get<1>(row.param));
                         });

class TransferErrors : public SendCli, public ::testing::WithParamInterface<Protocol>
{
};

TEST_P(TransferErrors, ADeadServerIsNoAnswer)
{
    // Two free loopback ports with nothing behind them, so the connection fails and the run ends
    // with exit 4 and one "Error: " line.
    writeFolder(freeLoopbackPort(), freeLoopbackPort(), GetParam());
    const CliRun run = send({"text", "--to", "Anna", "hello"});
    EXPECT_EQ(run.exitCode, 4);
    ASSERT_EQ(run.outLines().size(), 1) << run.out.toStdString();
    EXPECT_TRUE(run.outLines().first().startsWith(QStringLiteral(" Error: "))) << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Protocols, TransferErrors, ::testing::Values(Protocol::Http, Protocol::Https),
                         [](const auto &row) { return protocolName(row.param); });

TEST_F(SendCli, AnUntrustedCertificateIsATransferErrorAndNothingGoesOut)
{
    GatewayOptions options;
    options.https = true;
    GatewayProcess gateway(options);
    ASSERT_TRUE(gateway.started());
    // writeFolder is called without prepare, so no --ca-file is passed and the gateway's
    // certificate is not trusted. The connection fails before any request, and the log stays
    // empty.
    writeFolder(gateway.httpPort(), gateway.httpsPort(), Protocol::Https);
    const CliRun run = send({"text", "--to", "Anna", "hello"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral(" Error: "))) << run.out.toStdString();
    EXPECT_TRUE(gateway.log().isEmpty());
}

// ---------------------------------------------------------------------------
// Refused before sending (1) and usage errors (2): nothing goes out.

struct RefusalCase
{
    const char *name;
    QStringList arguments; // after "send", or a whole command line when it starts with "!"
    QByteArray input;
    int exitCode;
    const char *message;   // held by standard error
};

// The expected message need only be contained in standard error, so "161 characters" or "usage"
// stands for a longer text. Exit 1 rows parse but fail the program's own checks; exit 2 rows
// cannot be parsed. "Anna," counts as an empty recipient, though the same list with a trailing
// semicolon sends.
const RefusalCase kRefusals[] = {
    {"emptyRecipient", {"text", "--to", "", "hi"}, {}, 1, "No Recipient!"},
    {"noRecipientOption", {"text", "hi"}, {}, 1, "No Recipient!"},
    {"emptyRecipientInTheList", {"text", "--to", "Anna,", "hi"}, {}, 1, "No Recipient!"},
    {"onlySemicolons", {"text", "--to", " ; ;", "hi"}, {}, 1, "No Recipient!"},
    {"unknownNameAmongSemicolons", {"text", "--to", "Anna;Bob", "hi"}, {}, 1,
     "\"Bob\" is neither a phone number nor a name in the phone book"},
    {"unknownName", {"text", "--to", "Bob", "hi"}, {}, 1, "\"Bob\" is neither a phone number nor a name in the phone book"},
    {"emptyText", {"text", "--to", "Anna", ""}, {}, 1, "the message is empty"},
    {"textOf161", {"text", "--to", "Anna", QString(161, u'x')}, {}, 1, "161 characters"},
    // 80 + a line break (two) + 79.
    {"lineBreakCountsTwo", {"text", "--to", "Anna", QString(80, u'x') + u'\n' + QString(79, u'y')}, {}, 1,
     "161 characters"},
    {"noRingtone", {"ringtone", "--to", "Anna", "-"}, {}, 1, "No ringtone!"},
    {"notRtttl", {"ringtone", "--to", "Anna", "-"}, "d=4,o=5,b=63:c", 1, "This is not a RTTTL ringtone!"},
    {"missingRingtoneFile", {"ringtone", "--to", "Anna", "/nonexistent/tone.txt"}, {}, 1, "cannot read"},
    {"tallLogo", {"logo", "--to", "Anna", "--operator", "24001", fixture("picture/row1_72x15.gif")}, {}, 1,
     "This picture is bigger then 72x14 pixels and can only be sent as Picture Message"},
    {"tallGroupGraphic", {"group", "--to", "Anna", fixture("picture/blocks_80x15.jpg")}, {}, 1,
     "This picture is bigger then 72x14 pixels and can only be sent as Picture Message"},
    {"noOperator", {"logo", "--to", "Anna", fixture("picture/slope.nol")}, {}, 1,
     "You must choose operator to be able to send a operator logo!"},
    {"unlistedOperatorName", {"logo", "--to", "Anna", "--operator", "Vodafone", fixture("picture/slope.nol")}, {}, 1,
     "You must choose operator to be able to send a operator logo!"},
    {"unlistedOperatorCode", {"logo", "--to", "Anna", "--operator", "26202", fixture("picture/slope.nol")}, {}, 1,
     "You must choose operator to be able to send a operator logo!"},
    {"notAPictureFile", {"group", "--to", "Anna", fixture("ringtone/crlf_lines.txt")}, {}, 1, "Not a valid file"},
    {"unreadablePicture", {"picture", "--to", "Anna", fixture("picture/not_a_picture.gif")}, {}, 1,
     "This picture could not be read"},
    {"pictureTextOf121", {"picture", "--to", "Anna", "--text", QString(121, u'x'), fixture("picture/slope.ngg")}, {},
     1, "120 characters"},
    {"noText", {"text", "--to", "Anna"}, {}, 2, "usage"},
    {"twoTexts", {"text", "--to", "Anna", "a", "b"}, {}, 2, "usage"},
    {"unknownOption", {"text", "--colour", "red", "--to", "Anna", "hi"}, {}, 2, "unknown option --colour"},
    {"optionOfAnotherKind", {"group", "--operator", "24001", "--to", "Anna", fixture("picture/slope.ngg")}, {}, 2,
     "usage"},
    {"missingValue", {"text", "hi", "--to"}, {}, 2, "--to needs a value"},
    {"unreadableCaFile", {"text", "--ca-file", "/nonexistent/ca.pem", "--to", "Anna", "hi"}, {}, 2,
     "no certificate in /nonexistent/ca.pem"},
    {"sendWithoutKind", {"!send"}, {}, 2, "unknown command"},
    {"balanceWithAnArgument", {"!balance", "now"}, {}, 2, "usage"},
};

class Refusals : public SendCli, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(Refusals, NothingIsSent)
{
    const RefusalCase &c = GetParam();
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    QStringList arguments = c.arguments;
    CliRun run;
    // A leading "!" marks a whole command line. The mark is removed and the first word becomes the
    // only command word, so "!send" runs a bare "send" with --folder after it.
    if (arguments.first().startsWith(u'!')) {
        arguments.first().remove(0, 1);
        run = cli(arguments.mid(0, 1), arguments.mid(1), c.input);
    } else {
        run = send(arguments, c.input);
    }
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    // A refusal writes only to standard error and leaves standard output empty.
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    EXPECT_TRUE(gateway.log().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BeforeSending, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------

TEST_F(SendCli, SeveralRecipientsGoOneAfterTheOtherWithOneJsonObjectEach)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    // Three recipients come from two --to options. The first splits at its comma, while "Smith,
    // John", a name in the phone book, stays whole. Each recipient gets its own JSON line, in
    // order.
    const CliRun run = send({"text", "--json", "--to", "Anna,0046701111111", "--to", "Smith, John", "Hi all"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.outLines();
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();

    const char *const numbers[] = {"46701234567", "46701111111", "46707654321"};
    // A number typed directly has no phone book name, so name is JSON null.
    const QJsonValue names[] = {QStringLiteral("Anna"), QJsonValue::Null, QStringLiteral("Smith, John")};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject object = QJsonDocument::fromJson(lines.at(i).toUtf8()).object();
        EXPECT_EQ(object.value(u"recipient").toString(), QString::fromLatin1(numbers[i]));
        EXPECT_EQ(object.value(u"name"), names[i]);
        EXPECT_EQ(object.value(u"kind").toString(), QStringLiteral("text"));
        EXPECT_EQ(object.value(u"code").toString(), QStringLiteral("01"));
        EXPECT_EQ(object.value(u"status").toString(), QStringLiteral(" Message sent to phone"));
        // Each send costs one message, so the balance reads 49, 48 and 47 in recipient order.
        EXPECT_EQ(object.value(u"balance").toInt(), 49 - i);
        EXPECT_EQ(object.value(u"outcome").toString(), QStringLiteral("sent"));
        EXPECT_EQ(object.value(u"history"), QJsonValue(true));
    }
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].value(u"recipient").toString(), QString::fromLatin1(numbers[i]));
        EXPECT_EQ(log[i].value(u"text").toString(), QStringLiteral("Hi all"));
    }
}

TEST_F(SendCli, SemicolonsSeparateRecipientsAsInTheWindowsBoxes)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    // Blanks around entries and the empty entry after the last semicolon are dropped, leaving two
    // recipients.
    const CliRun run = send({"text", "--to", " Anna ; 0046701111111;", "Hi all"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.outLines().filter(QStringLiteral(" Message sent to phone")).size(), 2) << run.out.toStdString();
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].value(u"recipient").toString(), QStringLiteral("46701234567"));
    EXPECT_EQ(log[1].value(u"recipient").toString(), QStringLiteral("46701111111"));
}

TEST_F(SendCli, JsonOfARefusalHoldsTheCodeAndNoBalance)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http, QStringLiteral("9999"));
    const CliRun run = send({"text", "--json", "--to", "Anna", "hi"});
    EXPECT_EQ(run.exitCode, 3);
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(object.value(u"code").toString(), QStringLiteral("99"));
    EXPECT_EQ(object.value(u"status").toString(), QStringLiteral(" Invalid Username or PIN"));
    // toInt(-1) would give -1 if balance were missing or not a number, so 0 shows that the field
    // is written, as 0.
    EXPECT_EQ(object.value(u"balance").toInt(-1), 0);
    EXPECT_EQ(object.value(u"outcome").toString(), QStringLiteral("refused"));
}

TEST_F(SendCli, TextAndRingtoneFromStandardInput)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    // The line end echo puts after the text is not part of it.
    CliRun run = send({"text", "--to", "Anna", "-"}, "Piped\nin\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A ringtone on standard input is taken whole. Its title is the part before the first colon,
    // and "c,8d" gives two notes.
    run = send({"ringtone", "--to", "Anna", "-"}, "Tune:d=4,o=5,b=63:c,8d");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.outLines().first(), QStringLiteral(" Ringtone sent to phone"));

    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].value(u"text").toString(), QStringLiteral("Piped\nin"));
    EXPECT_EQ(log[1].value(u"title").toString(), QStringLiteral("Tune"));
    EXPECT_EQ(log[1].value(u"notes").toArray().size(), 2);
}

TEST_F(SendCli, APictureMessagesPartsGoWithThePauseBetweenThem)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    // With partPause=400, the two pauses alone take 800 ms, far above a loopback round trip.
    const CliRun run = cli({"send", "picture"}, {"--to", "Anna", fixture("picture/slope.ngg")}, {},
                           QStringLiteral("replyTick=100,partPause=400"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Two pauses: after part 1 and after part 2.
    EXPECT_GE(run.elapsedMs, 800);
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 1);
    // The gateway joins the three parts into one entry and reports how many parts it got.
    EXPECT_EQ(log[0].value(u"parts").toInt(), 3);
    EXPECT_EQ(rowsOf(log[0]), centredSlopeRows());
}

TEST_F(SendCli, ThroughTheProxyOfTheSettings)
{
    GatewayProcess gateway;
    TinyproxyProcess proxy;
    ASSERT_TRUE(proxy.started());
    // Set before prepare, because writeFolder appends extraIni to pelmora.ini. The proxy's log
    // naming sms.asp shows the request passed through it.
    extraIni = "[TCP]\r\nProxy=1\r\nProxyAdress=127.0.0.1\r\nProxyPort=" + QByteArray::number(proxy.port()) + "\r\n";
    prepare(gateway, Protocol::Http);
    const CliRun run = send({"text", "--to", "Anna", "via proxy"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(gateway.log().size(), 1);
    EXPECT_TRUE(proxy.log().contains(QStringLiteral("sms.asp"))) << proxy.log().toStdString();
}

TEST_F(SendCli, ASendWritesNothingIntoTheDataFolderButTheHistory)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    // A sender of one digit goes out as eleven zeros, but the setting stays as it is.
    folder.write(QStringLiteral("pelmora.ini"),
                 folder.read(QStringLiteral("pelmora.ini")) + "[Userinfo]\r\nSendernumber=7\r\n");
    const QDir dir(folder.path());
    // Every file is read before the send. Afterwards, files whose names start with history.sqlite
    // are left out, and the rest must match byte for byte.
    QMap<QString, QByteArray> before;
    for (const QString &name : dir.entryList(QDir::Files))
        before.insert(name, folder.read(name));

    ASSERT_EQ(send({"ringtone", "--to", "Anna", fixture("ringtone/crlf_lines.txt")}).exitCode, 0);
    EXPECT_EQ(gateway.log().first().value(u"sender").toString(), QStringLiteral("00000000000"));

    QMap<QString, QByteArray> after;
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (!name.startsWith(QStringLiteral("history.sqlite")))
            after.insert(name, folder.read(name));
    }
    EXPECT_EQ(after, before);
}

TEST_F(SendCli, APlaceholderAccountIsSentAsItIsWithoutAsking)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    // user.dat is overwritten after prepare with the user name and PIN "0000". The CLI sends them
    // as they are, and the gateway's refusal gives exit 3.
    ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("username"),
                                              QStringLiteral("0000")));
    const CliRun run = send({"text", "--to", "Anna", "hi"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.outLines().value(0), QStringLiteral(" Invalid Username or PIN"));
}

// ---------------------------------------------------------------------------
// The history: every send is recorded; one that cannot be recorded still goes.

TEST_F(SendCli, EverySendIsRecordedWithItsRecipientMessageAndOutcome)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    ASSERT_EQ(send({"text", "--to", "Anna,0046701111111", "Two of these"}).exitCode, 0);
    ASSERT_EQ(send({"picture", "--to", "Anna", "--text", "Hej", fixture("picture/slope.ngg")}).exitCode, 0);
    ASSERT_EQ(send({"ringtone", "--to", "Anna", "-"}, "Tune:d=4,o=5,b=63:c,8d").exitCode, 0);
    ASSERT_EQ(gateway.log().size(), 4);

    // Entries come back newest first, so index 0 is the ringtone sent last and index 3 is the
    // first text recipient.
    HistoryStore store(folder.file(QString::fromLatin1(kHistoryFileName)));
    const QList<HistoryEntry> entries = store.entries();
    ASSERT_EQ(entries.size(), 4) << store.errorText().toStdString();
    const HistoryEntry &ringtone = entries[0];
    const HistoryEntry &picture = entries[1];
    const HistoryEntry &second = entries[2];
    const HistoryEntry &first = entries[3];

    EXPECT_EQ(first.message.kind, SendKind::Text);
    EXPECT_EQ(first.message.recipientName, QStringLiteral("Anna"));
    EXPECT_EQ(first.message.recipientNumber, QStringLiteral("46701234567"));
    EXPECT_EQ(first.message.text, QStringLiteral("Two of these"));
    EXPECT_EQ(first.result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(first.result.replyCode, QStringLiteral("01"));
    EXPECT_EQ(first.result.balance, QStringLiteral("49"));
    EXPECT_EQ(second.message.recipientName, QString());
    // The number as it went out: "00" dropped.
    EXPECT_EQ(second.message.recipientNumber, QStringLiteral("46701111111"));
    EXPECT_EQ(second.result.balance, QStringLiteral("48"));

    EXPECT_EQ(picture.message.kind, SendKind::PictureMessage);
    EXPECT_EQ(picture.message.text, QStringLiteral("Hej"));
    EXPECT_EQ(picture.result.status, QStringLiteral(" Picture message sent to phone"));
    ASSERT_EQ(picture.message.picture.size(), QSize(72, 14));
    QStringList rows;
    // Rebuilds the rows from the stored image, with grey below 128 counted as black. The history
    // keeps the 72x14 picture itself, not the 28-row message with its white rows.
    for (int y = 0; y < 14; ++y) {
        QString row;
        for (int x = 0; x < 72; ++x)
            row += qGray(picture.message.picture.pixel(x, y)) < 128 ? u'#' : u'.';
        rows << row;
    }
    EXPECT_EQ(rows, slopeRows());

    EXPECT_EQ(ringtone.message.kind, SendKind::Ringtone);
    EXPECT_EQ(ringtone.message.ringtoneTitle, QStringLiteral("Tune"));
    EXPECT_EQ(ringtone.message.rtttl, QStringLiteral("Tune:d=4,o=5,b=63:c,8d"));
}

TEST_F(SendCli, AFailedSendIsRecordedAsFailed)
{
    GatewayOptions options;
    options.fault = QStringLiteral("silent");
    GatewayProcess gateway(options);
    prepare(gateway, Protocol::Http);
    ASSERT_EQ(send({"text", "--to", "Anna", "hello"}).exitCode, 4);
    HistoryStore store(folder.file(QString::fromLatin1(kHistoryFileName)));
    const QList<HistoryEntry> entries = store.entries();
    ASSERT_EQ(entries.size(), 1);
    // A silent gateway still leaves a history entry, marked as having no reply.
    EXPECT_EQ(entries[0].result.outcome, TransmissionOutcome::NoResponse);
    EXPECT_EQ(entries[0].result.status, QStringLiteral(" No response from server"));
    EXPECT_FALSE(entries[0].result.replied);
}

TEST_F(SendCli, ADamagedHistoryLeavesSendingIntactAndSaysSo)
{
    GatewayProcess gateway;
    prepare(gateway, Protocol::Http);
    // Starts with the SQLite file header, followed by filler that holds no usable database.
    const QByteArray damaged = QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a');
    folder.write(QString::fromLatin1(kHistoryFileName), damaged);

    CliRun run = send({"text", "--to", "Anna", "still goes"});
    EXPECT_EQ(run.exitCode, 0);
    // The status line gains " (history not written)" and standard error gives the reason. In JSON
    // the status stays plain and history is false.
    EXPECT_EQ(run.outLines(),
              QStringList({QStringLiteral(" Message sent to phone (history not written)"), balanceLine(49)}));
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("pelmora-cli: history not written: "))) << run.err.toStdString();

    run = send({"text", "--json", "--to", "Anna", "again"});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(run.outLines().value(0).toUtf8()).object();
    EXPECT_EQ(object.value(u"status").toString(), QStringLiteral(" Message sent to phone"));
    EXPECT_EQ(object.value(u"history"), QJsonValue(false));

    ASSERT_EQ(gateway.log().size(), 2);
    EXPECT_EQ(gateway.log()[0].value(u"text").toString(), QStringLiteral("still goes"));
    // The damaged file is left as it was, not replaced by a new history.
    EXPECT_EQ(folder.read(QString::fromLatin1(kHistoryFileName)), damaged);
}

// ---------------------------------------------------------------------------

class Balance : public SendCli, public ::testing::WithParamInterface<Protocol>
{
};

TEST_P(Balance, AnswersWithTheAccountAndItsMessagesLeft)
{
    GatewayOptions options;
    options.https = GetParam() == Protocol::Https;
    GatewayProcess gateway(options);
    prepare(gateway, GetParam());
    // balance asks about the account without sending anything, so the gateway logs nothing.
    CliRun run = cli({"balance"}, {});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.outLines(), QStringList({QStringLiteral(" Account OK"), balanceLine(50)}));

    run = cli({"balance"}, {"--json"});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(object.value(u"kind").toString(), QStringLiteral("balance"));
    // The account check answers with code 81 and " Account OK".
    EXPECT_EQ(object.value(u"code").toString(), QStringLiteral("81"));
    EXPECT_EQ(object.value(u"status").toString(), QStringLiteral(" Account OK"));
    EXPECT_EQ(object.value(u"balance").toInt(), 50);
    EXPECT_TRUE(gateway.log().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Protocols, Balance, ::testing::Values(Protocol::Http, Protocol::Https),
                         [](const auto &row) { return protocolName(row.param); });

TEST_F(SendCli, BalanceOfAWrongPinAndOfASilentService)
{
    {
        // The inner scope ends this gateway before the silent one starts.
        GatewayProcess gateway;
        prepare(gateway, Protocol::Http, QStringLiteral("9999"));
        const CliRun run = cli({"balance"}, {});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.outLines(), QStringList({QStringLiteral(" Invalid Username or PIN"),
                                               QStringLiteral(" No messages left")}));
    }
    // A silent service gives exit 4 and only the status line, with no balance line.
    GatewayOptions silent;
    silent.fault = QStringLiteral("silent");
    GatewayProcess gateway(silent);
    prepare(gateway, Protocol::Http);
    const CliRun run = cli({"balance"}, {});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.outLines(), QStringList{QStringLiteral(" No response from server")});
}

TEST(CliHelp, ListsEveryCommand)
{
    // Needs no folder and no gateway. The blank after each command in the list makes the match end
    // at the command's last word.
    const CliRun run = runCli({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    for (const char *command : {"send text ", "send ringtone ", "send logo ", "send group ", "send picture ",
                                "balance ", "encode ringtone ", "encode logo ", "encode group ", "encode picture "})
        EXPECT_TRUE(run.out.contains(QStringLiteral("pelmora-cli ") + QString::fromLatin1(command)))
            << command << '\n' << run.out.toStdString();
}

} // namespace
