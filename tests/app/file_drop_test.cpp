/*
 * Drives drag and drop on the main window the way Qt would, then checks which tab opens a dropped
 * file and what the boxes and the picture hold afterwards. Each test opens the window on a
 * FakeTransfer with a settings file and a phone book. It then seeds the message box with "Hello"
 * and the ringtone box with "before", so any change a drop makes shows. dragAndDrop walks from the
 * widget under the pointer up to the first one that accepts drops, then sends it enter, move and
 * drop in that order, stopping at the first refusal. A table of DropCase rows covers each file
 * kind and drop place; further tests cover refused names, refusal messages, drops during a
 * transmission and plain text.
 */
#include "picture/picture_tab.h"
#include "picture/picture_test_util.h"
#include "ringtone/ringtone_tab.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing fixture
// turns into empty content and a failed comparison later rather than a crash.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name is appended as Latin-1 to the ringtone folder under the build's fixtures directory.
QString ringtoneFixture(const char *name)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/ringtone/") + QLatin1String(name);
}

// Each local path becomes a file URL. Callers dereference the returned temporary, which lives
// until the end of the full expression and so outlasts the whole dragAndDrop call.
std::unique_ptr<QMimeData> filesMime(const QStringList &paths)
{
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

// Only a text part is set, with no URLs, so the receiver sees text and never a file.
std::unique_ptr<QMimeData> textMime(const QString &text)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text);
    return mime;
}

// A drag over `under` and a drop on it, delivered as Qt delivers them: to
// the widget under the pointer that takes drops, or the nearest of its
// parents that does. False when the drag is refused.
bool dragAndDrop(QWidget *under, const QMimeData &mime)
{
    QWidget *target = under;
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    if (!target)
        return false;
    // The point is the centre of `under`, given in the target's coordinates because the events are
    // sent to the target, not to `under`.
    const QPoint at = under->mapTo(target, under->rect().center());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    // An accepted enter is not enough: a refused move ends the drag with a leave event instead of
    // a drop, so the drop is never sent.
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The file opens once the drop is over.
    QCoreApplication::processEvents();
    // The result is only whether the target accepted the drop; a file whose content is then
    // refused still counts as accepted, as ADroppedFileGetsTheOpenCommandsMessages relies on.
    return drop.isAccepted();
}

class FileDropTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The settings and phone book go into the window's own folder before open, so the window
        // starts with them; dropped files live apart in `files`.
        folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n");
        folder.write(QStringLiteral("phone.dat"), "Home | 1 714 5551234\r\n");
        open(&transfer);
        tabs = child<QTabWidget>(QStringLiteral("messageTabs"));
        message = child<QPlainTextEdit>(QStringLiteral("messageEdit"));
        ringtone = child<QPlainTextEdit>(QStringLiteral("ringtoneEdit"));
        // Known texts in both boxes let a test tell a drop that typed or opened something from one
        // that left them alone.
        message->setPlainText(QStringLiteral("Hello"));
        ringtone->setPlainText(QStringLiteral("before"));
    }

    // Where a drop lands, by name.
    QWidget *place(const QString &name)
    {
        // A QPlainTextEdit receives drag and drop events on its viewport, so drops on the two
        // boxes start there; every other name is looked up as given.
        if (name == u"messageEdit" || name == u"ringtoneEdit")
            return child<QPlainTextEdit>(name)->viewport();
        return child<QWidget>(name);
    }

    FakeTransfer transfer;
    // Holds the files to drop, separate from the window's settings folder.
    TempFolder files;
    QTabWidget *tabs = nullptr;
    QPlainTextEdit *message = nullptr;
    QPlainTextEdit *ringtone = nullptr;
};

// One dropped-file row: the file to write and its content, where it is dropped and from which tab,
// and what the ringtone box or the picture must show afterwards.
struct DropCase
{
    const char *name;
    const char *fileName; // written into a folder of its own
    // Called when the row runs; its bytes are written under fileName.
    QByteArray (*content)();
    const char *droppedOn;
    int shownTab;          // the tab shown when it is dropped
    int tab;               // the tab that opens it
    QString ringtoneText;  // the ringtone box after the drop (ringtone tab)
    QString pictureBits;   // the picture after the drop (picture tab)
};

// Lets GoogleTest print a row by its name in failure messages instead of dumping its fields.
void PrintTo(const DropCase &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray crlfTune()
{
    return fileBytes(ringtoneFixture("crlf_lines.txt"));
}
QByteArray oneNote()
{
    return "abc:d=4,o=5,b=63:c";
}
QByteArray threeNotesOtt()
{
    // Kept inline as hex rather than read from a fixture; the ott_on_the_tabs row gives the
    // ringtone text it must open as.
    return QByteArray::fromHex("024A3A4D85898C04000B1CA22C2AC30900");
}
QByteArray slopeNol()
{
    return fileBytes(picturePath("slope.nol"));
}
QByteArray slopeNgg()
{
    return fileBytes(picturePath("slope.ngg"));
}
// A 72 x 14 GIF of the slope would need an encoder; the 80 x 14 fixture of
// diagonals is checked against the tab's own reading of it.
QByteArray diagonalsGif()
{
    return fileBytes(picturePath("diagonals_80x14.gif"));
}

QByteArray slopeOtb()
{
    return fileBytes(picturePath("slope.otb"));
}
QByteArray slopeGrey16Png()
{
    return fileBytes(picturePath("slope_72x14_gray16.png"));
}

class DroppedFile : public FileDropTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DroppedFile, OpensInItsTabAsOpeningItThere)
{
    const DropCase &c = GetParam();
    // The file keeps the row's own letter case, so the extension check sees names such as
    // "Tune.TXT" or "logo.Gif".
    files.write(QLatin1String(c.fileName), c.content());
    const QString path = files.file(QLatin1String(c.fileName));
    // In six of the nine rows the tab shown differs from the tab that opens the file, so the
    // switch itself gets checked.
    tabs->setCurrentIndex(c.shownTab);
    ASSERT_TRUE(dragAndDrop(place(QLatin1String(c.droppedOn)), *filesMime({path})));

    EXPECT_EQ(tabs->currentIndex(), c.tab);
    // A dropped file opens without any message box or file dialog.
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.fileDialogs.isEmpty());
    // Dropped on a text box, the file opens instead of its name being typed.
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Hello"));
    // Tab 1 is the ringtone tab; every other row opens in the picture tab, which must leave the
    // ringtone box as it was and enable sending the picture.
    if (c.tab == 1) {
        EXPECT_EQ(ringtone->toPlainText(), c.ringtoneText);
    } else {
        EXPECT_EQ(ringtone->toPlainText(), QStringLiteral("before"));
        // An empty pictureBits, as in the two GIF rows, means comparing against what
        // loadPictureFile reads from the very same file.
        const QString expected = c.pictureBits.isEmpty() ? loadPictureFile(path).bits : c.pictureBits;
        EXPECT_EQ(window->pictureTab()->buffer().bits, expected);
        EXPECT_TRUE(child<QPushButton>(QStringLiteral("sendPictureButton"))->isEnabled());
    }
    // A drop is not a choice in the open dialog: the remembered folder stays.
    EXPECT_EQ(window->lastOpenFolder(), QString());
}

// Extensions vary in letter case (".TXT", ".NOL", ".Gif", ".OTB"), so the match must ignore case,
// and drop places include both text boxes, the tab widget, the picture preview and the status
// line. The lambda names each generated test after its row, for example
// Files/DroppedFile.OpensInItsTabAsOpeningItThere/gif_on_the_status_line.
INSTANTIATE_TEST_SUITE_P(Files, DroppedFile, ::testing::Values(
    DropCase{"text_on_the_ringtone_box", "Tune.TXT", crlfTune, "ringtoneEdit", 1, 1,
             QStringLiteral("abc:d=4,o=5,\nb=125:8c6,\n8e6,4g.6\n"), {}},
    DropCase{"rtttl_on_the_message_box", "tune.rtttl", oneNote, "messageEdit", 0, 1, QStringLiteral("abc:d=4,o=5,b=63:c"), {}},
    DropCase{"ott_on_the_tabs", "tune.ott", threeNotesOtt, "messageTabs", 2, 1,
             QStringLiteral("abc:d=8,o=6,b=125:c,e,4g."), {}},
    DropCase{"nol_on_the_ringtone_box", "slope.NOL", slopeNol, "ringtoneEdit", 1, 2, {}, bitsWhere(14, slope)},
    DropCase{"ngg_on_the_picture_preview", "slope.ngg", slopeNgg, "picturePhone", 2, 2, {}, bitsWhere(14, slope)},
    DropCase{"gif_on_the_message_box", "logo.gif", diagonalsGif, "messageEdit", 0, 2, {}, {}},
    DropCase{"gif_on_the_status_line", "logo.Gif", diagonalsGif, "statusLabel", 1, 2, {}, {}},
    DropCase{"otb_on_the_tabs", "slope.OTB", slopeOtb, "messageTabs", 0, 2, {}, bitsWhere(14, slope)},
    DropCase{"png_on_the_ringtone_box", "slope.png", slopeGrey16Png, "ringtoneEdit", 1, 2, {}, bitsWhere(14, slope)}),
    [](const ::testing::TestParamInfo<DropCase> &row) { return std::string(row.param.name); });

TEST_F(FileDropTest, WhatNeitherTabOpensIsRefusedAtTheDrag)
{
    // Every file holds a valid one-note tune, so each refusal comes from the name alone: an
    // unknown extension, none at all, or a known one that is not the last ("tune.txt.bak").
    for (const char *name : {"photo.jpeg", "notes.doc", "logo", "tune.txt.bak"})
        files.write(QLatin1String(name), oneNote());
    const QStringList refused = {files.file(QStringLiteral("photo.jpeg")), files.file(QStringLiteral("notes.doc")),
                                 files.file(QStringLiteral("logo")), files.file(QStringLiteral("tune.txt.bak"))};
    for (const QString &path : refused) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(dragAndDrop(place(QStringLiteral("messageTabs")), *filesMime({path})));
        // Not typed into a text box as its name either.
        EXPECT_FALSE(dragAndDrop(place(QStringLiteral("messageEdit")), *filesMime({path})));
    }
    // Two files that would each open alone are refused together, because a drop opens a single
    // file.
    files.write(QStringLiteral("a.txt"), oneNote());
    files.write(QStringLiteral("b.txt"), oneNote());
    EXPECT_FALSE(dragAndDrop(place(QStringLiteral("messageTabs")),
                             *filesMime({files.file(QStringLiteral("a.txt")), files.file(QStringLiteral("b.txt"))})));
    // After all refusals both boxes keep their seeded text, the picture stays empty and no message
    // was shown.
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(ringtone->toPlainText(), QStringLiteral("before"));
    EXPECT_TRUE(window->pictureTab()->buffer().isEmpty());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// The same checks and messages as the open commands.
TEST_F(FileDropTest, ADroppedFileGetsTheOpenCommandsMessages)
{
    // One byte over kMaxRingtoneFileBytes. The name passes, so the drag is accepted; the size is
    // checked while opening, which shows the same refusal box as the open command.
    files.write(QStringLiteral("huge.txt"), QByteArray(kMaxRingtoneFileBytes + 1, 'c'));
    ASSERT_TRUE(dragAndDrop(place(QStringLiteral("messageTabs")), *filesMime({files.file(QStringLiteral("huge.txt"))})));
    ASSERT_EQ(prompter.messages.size(), 1);
    const RingtoneMessageBox tooLarge = refusalMessage(RingtoneRefusal::FileTooLarge);
    EXPECT_EQ(prompter.messages[0].title, tooLarge.title);
    EXPECT_EQ(prompter.messages[0].text, tooLarge.text);
    EXPECT_EQ(ringtone->toPlainText(), QStringLiteral("before"));

    // A ".gif" that cannot be read also passes the name check, so the drop is accepted and the
    // failure is reported under the "Picture" title with the picture left empty.
    ASSERT_TRUE(dragAndDrop(place(QStringLiteral("messageTabs")), *filesMime({picturePath("not_a_picture.gif")})));
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages[1].title, QStringLiteral("Picture"));
    EXPECT_EQ(prompter.messages[1].text, QStringLiteral("This picture could not be read"));
    EXPECT_TRUE(window->pictureTab()->buffer().isEmpty());
}

TEST_F(FileDropTest, NoFileOpensDuringATransmission)
{
    files.write(QStringLiteral("tune.txt"), oneNote());
    const QString tune = files.file(QStringLiteral("tune.txt"));
    // The send starts a transmission; busy() is asserted so the refusals below are known to happen
    // while it runs.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    ASSERT_TRUE(window->transmission().busy());
    // A tune and a picture are both refused, on the tabs and on the ringtone box alike.
    for (const QString &path : {tune, picturePath("slope.nol")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(dragAndDrop(place(QStringLiteral("messageTabs")), *filesMime({path})));
        EXPECT_FALSE(dragAndDrop(place(QStringLiteral("ringtoneEdit")), *filesMime({path})));
    }
    EXPECT_EQ(ringtone->toPlainText(), QStringLiteral("before"));
    EXPECT_TRUE(window->pictureTab()->buffer().isEmpty());

    // After cancelling and waiting for idle, the same tune drop opens normally, showing that the
    // earlier refusals came from the transmission and not from the file.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("messageCancelButton")), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(dragAndDrop(place(QStringLiteral("messageTabs")), *filesMime({tune})));
    EXPECT_EQ(ringtone->toPlainText(), QStringLiteral("abc:d=4,o=5,b=63:c"));
}

// Text dropped on the message box goes in as a paste does, within the 160
// characters.
TEST_F(FileDropTest, TextDroppedOnTheMessageBoxIsPastedWithinTheLimit)
{
    // With 150 characters already in the box, only 10 of the 20 dropped fit: 150 + 10 = 160, and
    // the other 10 are dropped.
    message->setPlainText(QString(150, u'a'));
    ASSERT_TRUE(dragAndDrop(place(QStringLiteral("messageEdit")), *textMime(QString(20, u'b'))));
    const QString text = message->toPlainText();
    EXPECT_EQ(text.size(), 160);
    EXPECT_EQ(text.count(u'a'), 150);
    EXPECT_EQ(text.count(u'b'), 10);

    // A link dragged from a browser is text too, not a file.
    message->setPlainText(QString());
    // The link carries a text part and a web URL; a URL that is not a local file does not make
    // this a file drop, so its text goes in and no message appears.
    auto link = textMime(QStringLiteral("http://example.com/"));
    link->setUrls({QUrl(QStringLiteral("http://example.com/"))});
    ASSERT_TRUE(dragAndDrop(place(QStringLiteral("messageEdit")), *link));
    EXPECT_EQ(message->toPlainText(), QStringLiteral("http://example.com/"));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(FileDropTest, TextDroppedBesideTheTextBoxesIsRefused)
{
    // Neither the picture preview nor the status line takes text, not even ringtone code.
    EXPECT_FALSE(dragAndDrop(place(QStringLiteral("picturePhone")), *textMime(QStringLiteral("abc:d=4,o=5,b=63:c"))));
    EXPECT_FALSE(dragAndDrop(place(QStringLiteral("statusLabel")), *textMime(QStringLiteral("x"))));
    EXPECT_EQ(ringtone->toPlainText(), QStringLiteral("before"));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

} // namespace
