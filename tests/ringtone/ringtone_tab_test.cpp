/*
 * Drives the ringtone tab of the main window through its widgets. The OK button converts text
 * typed or loaded into the edit box: on success it enables Send and shows the song title,
 * otherwise it shows one message box and takes Send back. Sending hands a request to the window's
 * transmission, which swaps Send for Cancel until it goes idle again. A FakeTransfer records
 * requests and plays replies, and the prompter stands in for message boxes and file dialogs, so
 * each test reads what was shown or asked. One test sends through a gateway process and checks the
 * melody the service decoded.
 */
#include "account/account_file.h"
#include "ringtone/ringtone_tab.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// The label text before any conversion and after Clear; a conversion or a refusal shows
// "Ringtone", a line break and the title instead.
const QString kPlaceholderTitle = QStringLiteral("Song title is displayed here");
// The worked example: title abc, one quarter C5 at 63 bpm.
const QString kOneNote = QStringLiteral("abc:d=4,o=5,b=63:c");
// The expected hex of kOneNote, reused by tests that check the conversion survives editing,
// clearing and sending.
const QString kOneNoteHex = QStringLiteral("024A3A4D85898C04000710922800");

QString fixture(const char *name)
{
    // PELMORA_FIXTURES_DIR is pasted next to a string literal, so the macro must expand to a
    // quoted path.
    return QStringLiteral(PELMORA_FIXTURES_DIR "/ringtone/") + QString::fromLatin1(name);
}

// Title abc and n quarter C5 notes: 63 + 24 bits of header and title, 8 of
// tempo, 5 + 12 for the first note and 12 for each further one, then the
// filler and the 8-bit command end. 80 notes make 133 octets, 81 make 134.
QString quarterNotes(int n)
{
    QStringList notes;
    for (int i = 0; i < n; ++i)
        notes << QStringLiteral("c");
    // Notes are joined by commas with none after the last; a trailing comma would add an empty
    // token, as the parser's tests show.
    return QStringLiteral("abc:d=4,o=5,b=63:") + notes.join(u',');
}

// The refusal text, with CR LF between its two sentences as the message box receives it.
const QString kTooLongText =
    QStringLiteral("Ringtone is too long to send.\r\nDelete from the end until it fits.");

// Fixture that writes a config naming the service host before the window opens, so send URLs point
// at sms.example, and keeps pointers to the tab's widgets looked up by object name.
class RingtoneTabTest : public WindowTest
{
protected:
    void openWith(HttpTransfer *withTransfer)
    {
        // phone.dat gives the recipient box one entry, so a send has a recipient unless a test
        // empties the edit text; CancelRestoresTheButtons relies on it.
        folder.write(QStringLiteral("phone.dat"), "Home | 1 714 5551234\r\n");
        // The widgets exist only once the window is open, so every lookup follows this call.
        open(withTransfer);
        tab = window->ringtoneTab();
        text = child<QPlainTextEdit>(QStringLiteral("ringtoneEdit"));
        title = child<QLabel>(QStringLiteral("songTitleLabel"));
        ok = child<QPushButton>(QStringLiteral("convertRingtoneButton"));
        send = child<QPushButton>(QStringLiteral("sendRingtoneButton"));
        cancel = child<QPushButton>(QStringLiteral("ringtoneCancelButton"));
        recipient = child<QComboBox>(QStringLiteral("ringtoneRecipientBox"));
    }

    // The ini names the service host; openWith then adds phone.dat, so both files are in the
    // folder before the window starts.
    void SetUp() override
    {
        folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n");
        openWith(&transfer);
    }

    void typeTune(const QString &tune)
    {
        // Clearing first removes the placeholder or a previous tune, and the focus sends the key
        // clicks to the box.
        text->clear();
        text->setFocus();
        QTest::keyClicks(text, tune);
    }
    void convert(const QString &tune)
    {
        typeTune(tune);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(QString::fromLatin1(name)), Qt::LeftButton); }

    // Passed to the window by SetUp; tests read its requests and aborts, and call reply to finish
    // a send.
    FakeTransfer transfer;
    RingtoneTab *tab = nullptr;
    QPlainTextEdit *text = nullptr;
    QLabel *title = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *send = nullptr;
    QPushButton *cancel = nullptr;
    QComboBox *recipient = nullptr;
};

TEST_F(RingtoneTabTest, StartsWithThePlaceholdersAndNothingToSend)
{
    // The placeholder keeps a space before each line break; the Placeholder row below puts it back
    // and expects a refusal.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Paste the RTTTL ringtone code into this area or click \n"
                                                  "open file to get the ringtone \nfrom a file.\n"));
    EXPECT_EQ(title->text(), kPlaceholderTitle);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
}

// One row of the OK button table; label is the title text expected after the click, whether the
// tune was converted or refused.
struct OkCase
{
    const char *name;
    std::optional<QString> text; // none: the placeholder stays in the box
    QString message;             // empty: converted without a message box
    QString messageTitle;
    QString label;
    QString hex;                 // checked when not empty
};

// gtest prints the row by its name instead of the bytes of each field.
void PrintTo(const OkCase &c, std::ostream *os)
{
    *os << c.name;
}

class OkButton : public RingtoneTabTest, public ::testing::WithParamInterface<OkCase>
{
};

// Each case follows a successful conversion, so a refusal must take back the
// send button that it enabled, and leave the song title shown.
TEST_P(OkButton, ConvertsOrRefusesWithItsMessage)
{
    const OkCase &c = GetParam();
    // Saved before the first conversion, because typeTune clears the box and the Placeholder row
    // must put the exact text back.
    const QString placeholder = text->toPlainText();
    // A prior good conversion titled prev, so each refusal row can show that it takes back Send
    // while the label still reads prev.
    convert(QStringLiteral("prev:d=4,o=5,b=63:c"));
    ASSERT_TRUE(send->isEnabled());
    ASSERT_TRUE(prompter.messages.isEmpty());

    if (c.text)
        typeTune(*c.text);
    else
        text->setPlainText(placeholder);
    QTest::mouseClick(ok, Qt::LeftButton);

    if (c.message.isEmpty()) {
        EXPECT_TRUE(prompter.messages.isEmpty());
        EXPECT_TRUE(tab->conversion().isReady());
        EXPECT_TRUE(send->isEnabled());
    } else {
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].text, c.message);
        EXPECT_EQ(prompter.messages[0].title, c.messageTitle);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::None);
        EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::Ok);
        EXPECT_FALSE(tab->conversion().isReady());
        EXPECT_FALSE(send->isEnabled());
    }
    EXPECT_EQ(title->text(), c.label);
    // A screen reader reads the title shown; what the label is for is its description.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name), c.label);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Description), QStringLiteral("Song title"));
    if (!c.hex.isEmpty()) {
        EXPECT_EQ(tab->conversion().hex(), c.hex);
    }
    // OK never starts a send: either way Cancel stays off and no request is made.
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(transfer.requests.isEmpty());
}

// Three rows are refused as not RTTTL or empty and keep the prev label.
// UpperCaseKeyLongTitleAndBlanks shows the title trimmed and cut to ten characters, and
// TitleIsPlainText shows markup is not rendered. The last two rows sit on either side of the
// length limit worked out above quarterNotes, and only the too-long refusal is titled "Ringtone"
// without a question mark.
INSTANTIATE_TEST_SUITE_P(
    Table, OkButton,
    ::testing::Values(
        OkCase{"Placeholder", std::nullopt, QStringLiteral("This is not a RTTTL ringtone!"),
               QStringLiteral("Ringtone?"), QStringLiteral("Ringtone\nprev"), {}},
        OkCase{"EmptyBox", QString(), QStringLiteral("No ringtone!"), QStringLiteral("Ringtone?"),
               QStringLiteral("Ringtone\nprev"), {}},
        OkCase{"NoColonBeforeTheDefaults", QStringLiteral("d=4,o=5,b=63:c"),
               QStringLiteral("This is not a RTTTL ringtone!"), QStringLiteral("Ringtone?"),
               QStringLiteral("Ringtone\nprev"), {}},
        OkCase{"OneNote", kOneNote, {}, {}, QStringLiteral("Ringtone\nabc"), kOneNoteHex},
        OkCase{"OneScaleThreeNotes", QStringLiteral("abc:d=4,o=5,b=125:8c6,8e6,4g.6"), {}, {},
               QStringLiteral("Ringtone\nabc"), QStringLiteral("024A3A4D85898C04000B1CA22C2AC30900")},
        OkCase{"UpperCaseKeyLongTitleAndBlanks", QStringLiteral("  My Ringtone Song:D=4, o=5, b=63:c  "), {}, {},
               QStringLiteral("Ringtone\nMy Rington"), {}},
        OkCase{"TitleIsPlainText", QStringLiteral("<b>x</b>:d=4,o=5,b=63:c"), {}, {},
               QStringLiteral("Ringtone\n<b>x</b>"), {}},
        OkCase{"EightyNotesFillOneMessage", quarterNotes(80), {}, {}, QStringLiteral("Ringtone\nabc"), {}},
        OkCase{"EightyOneNotesAreTooLong", quarterNotes(81), kTooLongText, QStringLiteral("Ringtone"),
               QStringLiteral("Ringtone\nprev"), {}}),
    [](const ::testing::TestParamInfo<OkCase> &row) { return std::string(row.param.name); });

TEST_F(RingtoneTabTest, TooLongEmptiesTheRingtoneAndKeepsTheTitleShown)
{
    // The good conversion comes first, so the refusal has a ready ringtone and a title to keep.
    convert(kOneNote);
    convert(quarterNotes(81));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, kTooLongText);
    // Too long leaves no hex at all, not the earlier abc melody, while the label still shows abc.
    EXPECT_EQ(tab->conversion().hex(), QString());
    EXPECT_FALSE(tab->conversion().isReady());
    EXPECT_EQ(title->text(), QStringLiteral("Ringtone\nabc"));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Ringtone"));
    // Nothing to send: the click does nothing even when the button is forced on.
    send->setEnabled(true);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(transfer.requests.isEmpty());
    EXPECT_EQ(prompter.messages.size(), 1);
    // The click also turns the forced button back off.
    EXPECT_FALSE(send->isEnabled());
}

// Clear takes back readiness and the label and empties the box, but the conversion's hex and
// songTitle still hold abc.
TEST_F(RingtoneTabTest, ClearResetsTheTabButKeepsTheLastConversion)
{
    convert(kOneNote);
    ASSERT_TRUE(send->isEnabled());
    click("clearRingtoneButton");
    EXPECT_FALSE(tab->conversion().isReady());
    EXPECT_EQ(title->text(), kPlaceholderTitle);
    EXPECT_EQ(text->toPlainText(), QString());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(tab->conversion().hex(), kOneNoteHex);
    EXPECT_EQ(tab->conversion().songTitle(), QStringLiteral("abc"));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(RingtoneTabTest, EditingAfterOkKeepsTheConvertedRingtone)
{
    convert(kOneNote);
    // Typing after OK changes only the box; the hex stays that of kOneNote until OK is clicked
    // again.
    QTest::keyClicks(text, QStringLiteral(",d,e"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(tab->conversion().hex(), kOneNoteHex);
}

TEST_F(RingtoneTabTest, OpenFileCancelledChangesNothing)
{
    const QString before = text->toPlainText();
    // prompter.files holds the answers of the file dialogs in order, and an empty string is a
    // cancelled dialog.
    prompter.files = {QString()};
    click("openRingtoneButton");
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    EXPECT_EQ(prompter.fileDialogs[0].title, QStringLiteral("Open file:"));
    // The first dialog starts in the program's folder.
    EXPECT_EQ(prompter.fileDialogs[0].folder, folder.path());
    // lastOpenFolder is the program's folder even though the dialog was cancelled.
    EXPECT_EQ(window->lastOpenFolder(), folder.path());

    // A folder set on the window is where the next dialog starts, and a cancel keeps it.
    window->setLastOpenFolder(QStringLiteral("/srv/tones/"));
    prompter.files = {QString()};
    click("openRingtoneButton");
    ASSERT_EQ(prompter.fileDialogs.size(), 2);
    EXPECT_EQ(prompter.fileDialogs[1].folder, QStringLiteral("/srv/tones/"));
    EXPECT_EQ(window->lastOpenFolder(), QStringLiteral("/srv/tones/"));
    EXPECT_EQ(text->toPlainText(), before);
    EXPECT_EQ(title->text(), kPlaceholderTitle);
}

TEST_F(RingtoneTabTest, OpenFileFilterMatchesTxtInAnyCase)
{
    click("openRingtoneButton");
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    const QString filter = prompter.fileDialogs[0].filter;
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Ringtone file ("))) << filter.toStdString();
    // The patterns inside the parentheses, as a file dialog reads them.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(filter);
    ASSERT_TRUE(match.hasMatch()) << filter.toStdString();
    // Patterns are separated by spaces inside the parentheses.
    const QStringList patterns = match.captured(1).split(u' ', Qt::SkipEmptyParts);

    TempFolder files;
    for (const char *name : {"a.txt", "B.TXT", "c.Txt", "d.gif", "e.txt.bak", "ftxt"})
        files.write(QString::fromLatin1(name), "x");
    // CaseSensitive makes the test pass only if the patterns themselves cover every case of txt;
    // with case-insensitive matching a lone *.txt would pass too.
    QStringList matched = QDir(files.path()).entryList(patterns, QDir::Files | QDir::CaseSensitive, QDir::Name);
    // QDir sorts by name with case, so sorting again without case gives the fixed order compared
    // below.
    matched.sort(Qt::CaseInsensitive);
    EXPECT_EQ(matched, QStringList({QStringLiteral("a.txt"), QStringLiteral("B.TXT"), QStringLiteral("c.Txt")}));
}

// A file larger than any ringtone is refused with a message of its own and
// the box keeps what it holds.
TEST_F(RingtoneTabTest, OpenFileTooLargeForARingtoneIsRefused)
{
    TempFolder files;
    // The body is kMaxRingtoneFileBytes commas after a header, so the file exceeds the limit by
    // the header's length.
    files.write(QStringLiteral("huge.txt"), "x:d=4,o=5,b=63:" + QByteArray(kMaxRingtoneFileBytes, ','));
    typeTune(QStringLiteral("mine:d=4,o=5,b=63:c"));
    prompter.files = {files.file(QStringLiteral("huge.txt"))};
    click("openRingtoneButton");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("This file is too large to be a ringtone (more than 8 KB)."));
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Ringtone"));
    // The box keeps the typed tune, and only the size message is shown.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("mine:d=4,o=5,b=63:c"));
}

TEST_F(RingtoneTabTest, OpenFileWithCrLfLinesFromAnotherFolder)
{
    TempFolder elsewhere;
    QFile source(fixture("crlf_lines.txt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // The test depends on the fixture holding CR LF pairs, so it stops here if they are gone.
    ASSERT_TRUE(bytes.contains("\r\n"));
    QDir(elsewhere.path()).mkdir(QStringLiteral("tones"));
    elsewhere.write(QStringLiteral("tones/Tune.TXT"), bytes);
    const QString tones = elsewhere.path() + QStringLiteral("tones/");

    // The second, empty answer is for the dialog opened below, which is only checked for its start
    // folder.
    prompter.files = {tones + QStringLiteral("Tune.TXT"), QString()};
    click("openRingtoneButton");
    // Each CR LF pair is read as a single line break.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("abc:d=4,o=5,\nb=125:8c6,\n8e6,4g.6\n"));
    // lastOpenFolder becomes the folder of the chosen file, ending in a slash as folderOf gives
    // it.
    EXPECT_EQ(window->lastOpenFolder(), tones);
    // Loading does not convert.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(title->text(), kPlaceholderTitle);

    click("openRingtoneButton");
    ASSERT_EQ(prompter.fileDialogs.size(), 2);
    EXPECT_EQ(prompter.fileDialogs[1].folder, tones);

    // The line breaks go at conversion: the same melody as on one line.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(prompter.messages.isEmpty());
    // The same hex as the OneScaleThreeNotes row, where the tune is on one line.
    EXPECT_EQ(tab->conversion().hex(), QStringLiteral("024A3A4D85898C04000B1CA22C2AC30900"));
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(RingtoneTabTest, OpenFileReadsWindows1252AndUtf8)
{
    // Both fixtures must read back as the same text with the same é, whichever of the two
    // encodings they hold.
    const char *files[] = {"title_cp1252.txt", "title_utf8.txt"};
    for (const char *name : files) {
        SCOPED_TRACE(name);
        prompter.files = {fixture(name)};
        click("openRingtoneButton");
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Caf\u00E9:d=4,o=5,b=63:c\n"));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(title->text(), QStringLiteral("Ringtone\nCaf\u00E9"));
        // Title length 4, then C a f and 0xE9 (Windows-1252), shifted by the
        // 30 bits before them: 02 4A 3A 51 0D 85 9B A4.
        EXPECT_TRUE(tab->conversion().hex().startsWith(QStringLiteral("024A3A510D859BA4")))
            << tab->conversion().hex().toStdString();
    }
}

// An empty file and a path that does not exist both empty the box and still move lastOpenFolder,
// with no message shown.
TEST_F(RingtoneTabTest, OpenFileThatIsEmptyOrUnreadableLeavesTheBoxEmpty)
{
    TempFolder elsewhere;
    elsewhere.write(QStringLiteral("empty.txt"), QByteArray());
    for (const QString &path : {elsewhere.file(QStringLiteral("empty.txt")), elsewhere.file(QStringLiteral("gone.txt"))}) {
        SCOPED_TRACE(path.toStdString());
        typeTune(kOneNote);
        prompter.files = {path};
        click("openRingtoneButton");
        EXPECT_EQ(text->toPlainText(), QString());
        EXPECT_EQ(window->lastOpenFolder(), elsewhere.path());
    }
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(RingtoneTabTest, SendWithoutRecipientShowsTheMessageAndChangesNothing)
{
    convert(kOneNote);
    // Emptying the edit text leaves no recipient even though phone.dat has an entry.
    recipient->setEditText(QString());
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Recipient"));
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("No Recipient!"));
    EXPECT_TRUE(transfer.requests.isEmpty());
    // Send stays on, Cancel off and the status Idle: nothing was started.
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
}

TEST_F(RingtoneTabTest, SendBuildsTheRingtoneRequest)
{
    convert(kOneNote);
    recipient->setEditText(QStringLiteral("0017145551234"));
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(transfer.requests.size(), 1);
    // The URL joins the host from pelmora.ini with the message page path.
    EXPECT_EQ(transfer.requests[0].url, QStringLiteral("http://sms.example/sms/sms.asp"));
    // No user.dat is written, so UID and PW are empty, and the sender the window starts with is
    // sent as ten zeros.
    EXPECT_EQ(transfer.requests[0].data, QStringLiteral("N=17145551234&UID=&O=0000000000&PW=&VER=2.01"
                                                        "&M=|010706050415810000|024A3A4D85898C04000710922800"));
    EXPECT_EQ(window->status(), QStringLiteral(" Sending ringtone..."));
    EXPECT_EQ(window->transmission().kind(), MessageKind::Ringtone);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    // A new conversion meanwhile does not re-enable the send button.
    convert(kOneNote);
    EXPECT_FALSE(send->isEnabled());

    // The reply is fed by hand; the sent status shows at once, and Idle only after waitIdle.
    transfer.reply(QStringLiteral("01,12,2.01"));
    EXPECT_EQ(window->status(), QStringLiteral(" Ringtone sent to phone"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    // Send comes back on only once the transmission is idle.
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
}

TEST_F(RingtoneTabTest, CancelRestoresTheButtons)
{
    convert(kOneNote);
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(transfer.requests.size(), 1);
    ASSERT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(window->status(), QStringLiteral(" Cancelled."));
    // Cancel aborts the transfer exactly once.
    EXPECT_EQ(transfer.aborts, 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    // The same ringtone goes again without a new conversion.
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(transfer.requests.size(), 2);
}

// In each round the send ends after Clear or a too-long refusal took the ringtone away, and its
// end must not turn Send back on.
TEST_F(RingtoneTabTest, ClearOrARefusalDuringASendKeepsSendDisabledAfterIt)
{
    for (const char *action : {"clear", "refusal"}) {
        SCOPED_TRACE(action);
        convert(kOneNote);
        QTest::mouseClick(send, Qt::LeftButton);
        ASSERT_TRUE(cancel->isEnabled());
        if (QByteArray(action) == "clear")
            click("clearRingtoneButton");
        else
            convert(quarterNotes(81));
        transfer.reply(QStringLiteral("01,12,2.01"));
        ASSERT_TRUE(waitIdle());
        // Lets any queued update of the buttons run before they are read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_FALSE(send->isEnabled());
    }
}

// Skips the fixture's SetUp, so the test can point the config at a real gateway and write an
// account file before opening the window itself.
class RingtoneThroughGateway : public RingtoneTabTest
{
protected:
    void SetUp() override {}
};

TEST_F(RingtoneThroughGateway, TheServiceReceivesTheSameMelody)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    pointAt(gateway);
    ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"),
                                              QStringLiteral("1234")));
    // No FakeTransfer is passed, so the request goes over the network to the gateway.
    openWith(nullptr);
    QStringList statuses;
    // Statuses are collected from the signal because the wait below ends once Idle is among them,
    // and the full order is checked afterwards.
    QObject::connect(&window->transmission(), &TransmissionController::statusChanged,
                     [&statuses](const QString &status) { statuses << status; });

    // Sharps, a dot, a pause, the H of RTTTL and four octaves.
    convert(QStringLiteral("Scale:d=8,o=5,b=140:c,d#,4g.6,32a#7,16p,h4."));
    ASSERT_TRUE(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.contains(QStringLiteral(" Idle")); }, 15000))
        << statuses.join(u'|').toStdString();
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending ringtone..."),
                                     QStringLiteral(" Ringtone sent to phone"), QStringLiteral(" Idle")}));
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());

    // The gateway logs one JSON object for each ringtone it decoded; its error field is printed
    // when the kind does not match.
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 1);
    const QJsonObject entry = log[0];
    EXPECT_EQ(entry.value(u"kind").toString(), QStringLiteral("ringtone")) << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"recipient").toString(), QStringLiteral("17145551234"));
    EXPECT_EQ(entry.value(u"user").toString(), QStringLiteral("demo"));
    EXPECT_EQ(entry.value(u"title").toString(), QStringLiteral("Scale"));
    EXPECT_EQ(entry.value(u"tempo").toInt(), 140);

    struct Note
    {
        const char *note;
        int octave; // 0: a pause
        int duration;
        bool dotted;
    };
    // Each note is read against the defaults d=8 and o=5: a duration or octave written on the note
    // wins, h4. comes back as b, and the pause has no octave.
    const Note expected[] = {{"c", 5, 8, false},   {"d#", 5, 8, false}, {"g", 6, 4, true},
                             {"a#", 7, 32, false}, {"p", 0, 16, false}, {"b", 4, 8, true}};
    const QJsonArray notes = entry.value(u"notes").toArray();
    ASSERT_EQ(notes.size(), static_cast<qsizetype>(std::size(expected)));
    for (qsizetype i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject n = notes[i].toObject();
        const Note &e = expected[i];
        EXPECT_EQ(n.value(u"note").toString(), QString::fromLatin1(e.note));
        if (e.octave == 0) {
            EXPECT_TRUE(n.value(u"octave").isNull());
        } else {
            EXPECT_EQ(n.value(u"octave").toInt(), e.octave);
        }
        EXPECT_EQ(n.value(u"duration").toInt(), e.duration);
        EXPECT_EQ(n.value(u"dotted").toBool(), e.dotted);
    }
}

} // namespace
