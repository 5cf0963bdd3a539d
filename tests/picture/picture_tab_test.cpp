/*
 * Tests the picture tab through its widgets, with a prompter that scripts file dialogs and
 * messages and a FakeTransfer that records requests and takes scripted replies. A loaded file is
 * small (72 x 14) or large (72 x 28); a large one asks about text, allows only Picture Message and
 * may open the text dialog. The chosen option decides whether the operator box and the text button
 * are usable. Send checks recipient and operator, then builds the request; a picture message goes
 * in three parts while the controls stay locked. state() condenses the option frame into one
 * comparable string.
 */
#include "picture/image_import.h"
#include "picture/picture_file.h"
#include "picture/picture_tab.h"
#include "picture/picture_texts.h"
#include "picture/picture_text_dialog.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace pelmora;
using namespace pelmora::test;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/picture/") + QString::fromLatin1(name);
}

// The exact question for a large picture, CR LF breaks included, compared as one string.
const QString kQuestion = QStringLiteral(
    "This picture is bigger then 72x14 pixels and can only be sent as Picture Message\r\n\r\n"
    "When you sending a picture message you can add some text to the picture.\r\nDo you want to do that?");
const QString kOperatorText = QStringLiteral("You must choose operator to be able to send a operator logo!");
const QRgb kDisplay = qRgb(123, 157, 130);

// black_40x10.bmp as 72 x 14 hex digits: ten rows of 40 black and 32 white
// pixels (ten F, eight 0), then four white rows.
QString blackBlockHex(int whiteRowsAbove, int whiteRowsBelow)
{
    const QString white(18, u'0');
    // With (7, 7) the block fills 7 + 10 + 4 + 7 = 28 rows, the centred 72 x 28 form; with (0, 0)
    // it is the plain 14-row picture.
    const QString black = QString(10, u'F') + QString(8, u'0');
    return white.repeated(whiteRowsAbove) + black.repeated(10) + white.repeated(4 + whiteRowsBelow);
}

class PictureTabTest : public WindowTest
{
protected:
    void SetUp() override
    {
        folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n");
        // After the Choose operator... item come two operators, so index 2 is Tele2.
        folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\nTele2,24007\r\n");
        folder.write(QStringLiteral("phone.dat"), "Home | 1 714 5551234\r\n");
        // open() takes the FakeTransfer, whose requests, replies and abort count the send tests
        // use.
        open(&transfer);
        tab = window->pictureTab();
        logo = child<QRadioButton>(QStringLiteral("operatorLogoOption"));
        group = child<QRadioButton>(QStringLiteral("groupGraphicOption"));
        message = child<QRadioButton>(QStringLiteral("pictureMessageOption"));
        network = child<QComboBox>(QStringLiteral("operatorBox"));
        openPic = child<QPushButton>(QStringLiteral("choosePictureButton"));
        textButton = child<QPushButton>(QStringLiteral("pictureTextButton"));
        preview = child<QLabel>(QStringLiteral("picturePreview"));
        send = child<QPushButton>(QStringLiteral("sendPictureButton"));
        cancel = child<QPushButton>(QStringLiteral("pictureCancelButton"));
        recipient = child<QComboBox>(QStringLiteral("pictureRecipientBox"));
    }

    void TearDown() override
    {
        // A dialog left open would still be a visible top-level widget that dialog() finds in the
        // next test.
        if (PictureTextDialog *dialog = tab->textDialog())
            dialog->close();
    }

    void load(const QString &path, std::optional<MessageAnswer> answer = std::nullopt)
    {
        prompter.files = {path};
        // Without an answer the prompter's answers stay as they were, which suits small pictures
        // that ask nothing.
        if (answer)
            prompter.answers = {*answer};
        QTest::mouseClick(openPic, Qt::LeftButton);
    }

    PictureTextDialog *dialog() const
    {
        // Finds the dialog among visible top-level widgets by object name, so a closed dialog
        // counts as none.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"pictureTextDialog" && w->isVisible())
                return qobject_cast<PictureTextDialog *>(w);
        }
        return nullptr;
    }

    template <typename T>
    T *in(QWidget *parent, const char *name)
    {
        T *found = parent->findChild<T *>(QString::fromLatin1(name));
        // A missing child fails the test with its name and yields nullptr.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The dialog's text as the user leaves it with OK.
    void writeText(const QString &text)
    {
        QTest::mouseClick(textButton, Qt::LeftButton);
        PictureTextDialog *d = dialog();
        ASSERT_NE(d, nullptr);
        in<QPlainTextEdit>(d, "pictureTextEdit")->setPlainText(text);
        QTest::mouseClick(in<QPushButton>(d, "okButton"), Qt::LeftButton);
        ASSERT_EQ(dialog(), nullptr);
    }

    // The first-level facts of the option frame, as one comparable text.
    QString state() const
    {
        // Each fact appears by name only when true; empty entries are removed, so a freshly opened
        // tab reads just =logo.
        const auto flag = [](bool on, const char *name) { return on ? QString::fromLatin1(name) : QString(); };
        QStringList s;
        s << flag(logo->isEnabled(), "logo") << flag(group->isEnabled(), "group")
          << flag(message->isEnabled(), "message") << flag(network->isEnabled(), "network")
          << flag(!textButton->isHidden(), "text") << flag(!preview->isHidden(), "preview")
          << flag(send->isEnabled(), "send");
        // An option that is neither logo nor group reads as =message.
        s << (logo->isChecked() ? QStringLiteral("=logo") : group->isChecked() ? QStringLiteral("=group")
                                                                                : QStringLiteral("=message"));
        s.removeAll(QString());
        return s.join(u' ');
    }

    FakeTransfer transfer;
    PictureTab *tab = nullptr;
    QRadioButton *logo = nullptr;
    QRadioButton *group = nullptr;
    QRadioButton *message = nullptr;
    QComboBox *network = nullptr;
    QPushButton *openPic = nullptr;
    QPushButton *textButton = nullptr;
    QLabel *preview = nullptr;
    QPushButton *send = nullptr;
    QPushButton *cancel = nullptr;
    QComboBox *recipient = nullptr;
};

TEST_F(PictureTabTest, StartsWithNothingToSend)
{
    // Nothing loaded: all three options, the operator box and Send are off, the text button and
    // preview are hidden, and the logo option is checked.
    EXPECT_EQ(state(), QStringLiteral("=logo"));
    EXPECT_TRUE(openPic->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(network->currentText(), QStringLiteral("Choose operator..."));
    EXPECT_TRUE(tab->buffer().isEmpty());
}

TEST_F(PictureTabTest, TheDialogStartsInTheRememberedFolderAndCancelChangesNothing)
{
    // With no file queued, the click changes nothing except the recorded dialog, which starts in
    // the settings folder.
    QTest::mouseClick(openPic, Qt::LeftButton);
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    EXPECT_EQ(prompter.fileDialogs[0].title, QStringLiteral("Open file:"));
    EXPECT_EQ(prompter.fileDialogs[0].folder, folder.path());
    EXPECT_EQ(window->lastOpenFolder(), folder.path());
    EXPECT_EQ(state(), QStringLiteral("=logo"));
    EXPECT_TRUE(prompter.messages.isEmpty());

    load(fixture("black_40x10.bmp"));
    // A successful open moves the remembered folder to the file's folder, with a trailing slash.
    EXPECT_EQ(window->lastOpenFolder(), QStringLiteral(PELMORA_FIXTURES_DIR "/picture/"));
    const PictureBuffer before = tab->buffer();
    // An empty path acts as Cancel: the third dialog starts in the new folder and the loaded
    // picture stays.
    load(QString());
    ASSERT_EQ(prompter.fileDialogs.size(), 3);
    EXPECT_EQ(prompter.fileDialogs[2].folder, QStringLiteral(PELMORA_FIXTURES_DIR "/picture/"));
    EXPECT_EQ(tab->buffer().bits, before.bits);
    EXPECT_EQ(state(), QStringLiteral("logo group message network preview send =logo"));
}

// The five extensions, and OTB and PNG traded with other tools.
TEST_F(PictureTabTest, TheFilterShowsEveryOpenedExtensionInAnyCase)
{
    QTest::mouseClick(openPic, Qt::LeftButton);
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    const QString filter = prompter.fileDialogs[0].filter;
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Picture ("))) << filter.toStdString();
    // Takes the pattern list from the last parentheses of the filter.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(filter);
    ASSERT_TRUE(match.hasMatch()) << filter.toStdString();
    const QStringList patterns = match.captured(1).split(u' ', Qt::SkipEmptyParts);

    TempFolder files;
    for (const char *name : {"a.gif", "b.Gif", "c.GIF", "d.jpg", "e.JPG", "f.bmp", "g.nol", "h.NGG", "i.jpeg",
                             "j.png", "k.gif.bak", "lgif", "m.txt", "n.OTB", "o.Png", "p.otb.bak"})
        files.write(QString::fromLatin1(name), "x");
    // Matching is case sensitive here, so GIF, Gif and gif must each be covered by the patterns
    // themselves. .jpeg, double extensions, a name without a dot and .txt stay out.
    QStringList matched = QDir(files.path()).entryList(patterns, QDir::Files | QDir::CaseSensitive, QDir::Name);
    // Sorted without case so the comparison does not depend on listing order.
    matched.sort(Qt::CaseInsensitive);
    EXPECT_EQ(matched, QStringList({QStringLiteral("a.gif"), QStringLiteral("b.Gif"), QStringLiteral("c.GIF"),
                                    QStringLiteral("d.jpg"), QStringLiteral("e.JPG"), QStringLiteral("f.bmp"),
                                    QStringLiteral("g.nol"), QStringLiteral("h.NGG"), QStringLiteral("j.png"),
                                    QStringLiteral("n.OTB"), QStringLiteral("o.Png")}));
}

TEST_F(PictureTabTest, ASmallPictureAllowsEveryKind)
{
    load(fixture("diagonals_80x14.gif"));
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(state(), QStringLiteral("logo group message network preview send =logo"));
    EXPECT_EQ(tab->buffer().kind, PictureKind::Small);
    // 1008 bits are 72 x 14.
    ASSERT_EQ(tab->buffer().bits.size(), 1008);
    // (x + 2y) mod 7 = 0 is black: (0, 0), (7, 0), (5, 1) ...
    EXPECT_TRUE(tab->buffer().bits.startsWith(QStringLiteral("10000001")));
    // Bits are stored row by row, so row 1 starts at offset 72 and its black pixel at x = 5 is the
    // sixth digit there.
    EXPECT_EQ(tab->buffer().bits.mid(72, 8), QStringLiteral("00000100"));

    // The preview: one pixel per bit over the phone's display, 9 across.
    EXPECT_EQ(preview->geometry(), QRect(9, preview->geometry().top(), 72, 14));
    const QImage shown = preview->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(72, 14));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(1, 0), kDisplay);
    EXPECT_EQ(shown.pixel(5, 1), qRgb(0, 0, 0));
    // The display colour around the preview is the one unset pixels take.
    const QImage phone = child<QLabel>(QStringLiteral("picturePhone"))->pixmap().toImage();
    // (70, 70) lies on the display away from the preview, and the pixel just above and left of the
    // preview is display colour too.
    EXPECT_EQ(phone.pixel(70, 70), kDisplay);
    EXPECT_EQ(phone.pixel(preview->geometry().topLeft() - QPoint(1, 1)), kDisplay);
}

TEST_F(PictureTabTest, LogoFilesAreSmallPictures)
{
    load(fixture("slope_marked.NOL"));
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(tab->buffer().bits, loadPictureFile(fixture("slope_marked.NOL")).bits);
    EXPECT_EQ(state(), QStringLiteral("logo group message network preview send =logo"));
    // In group mode a new file keeps the group choice, and the operator box stays off.
    QTest::mouseClick(group, Qt::LeftButton);
    load(fixture("slope.ngg"));
    EXPECT_EQ(tab->buffer().bits, loadPictureFile(fixture("slope.ngg")).bits);
    EXPECT_EQ(state(), QStringLiteral("logo group message preview send =group"));
}

struct LargeCase
{
    const char *name;
    MessageAnswer answer;
    bool dialogShown;
    // The message text expected once the question is answered.
    QString textAfter;
};

void PrintTo(const LargeCase &c, std::ostream *os)
{
    *os << c.name;
}

class LargePicture : public PictureTabTest, public ::testing::WithParamInterface<LargeCase>
{
};

// A text written for an earlier picture: No empties it, Yes shows it.
TEST_P(LargePicture, AsksWhetherToAddText)
{
    const LargeCase &c = GetParam();
    load(fixture("black_40x10.bmp"));
    QTest::mouseClick(message, Qt::LeftButton);
    // The text is written for a small picture and logo is chosen afterwards, so only the large
    // load and its answer can change the text.
    writeText(QStringLiteral("Earlier"));
    QTest::mouseClick(logo, Qt::LeftButton);
    ASSERT_EQ(state(), QStringLiteral("logo group message network preview send =logo"));

    bool dialogDuringQuestion = true;
    // Records, while the question is shown, whether the text dialog is already open; it must not
    // be, so the question comes first.
    prompter.onMessage = [&](const ShownMessage &) { dialogDuringQuestion = dialog() != nullptr; };
    load(fixture("blocks_80x15.jpg"), c.answer);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Tessaron"));
    EXPECT_EQ(prompter.messages[0].text, kQuestion);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(dialogDuringQuestion);

    // A large picture allows only Picture Message: the other options and the operator box are off,
    // and the text button shows.
    EXPECT_EQ(state(), QStringLiteral("message text preview send =message"));
    EXPECT_EQ(tab->buffer().kind, PictureKind::Large);
    EXPECT_EQ(tab->buffer().bits.size(), 2016);
    EXPECT_EQ(preview->pixmap().size(), QSize(72, 28));
    // Yes keeps Earlier and shows it in the dialog; No empties it and opens nothing.
    EXPECT_EQ(tab->buffer().messageText, c.textAfter);

    PictureTextDialog *d = dialog();
    EXPECT_EQ(d != nullptr, c.dialogShown);
    if (d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Message text"));
        EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(in<QPlainTextEdit>(d, "pictureTextEdit")->toPlainText(), QStringLiteral("Earlier"));
        // The counter shows the seven characters of the kept text.
        EXPECT_EQ(in<QLabel>(d, "pictureTextCounter")->text(), QStringLiteral("7 character (max 120)"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LargePicture,
                         ::testing::Values(LargeCase{"Yes", MessageAnswer::Yes, true, QStringLiteral("Earlier")},
                                           LargeCase{"No", MessageAnswer::No, false, QString()}),
                         [](const ::testing::TestParamInfo<LargeCase> &row) { return std::string(row.param.name); });

TEST_F(PictureTabTest, ASmallPictureAfterALargeOneKeepsTheSelectionAndTheText)
{
    // 72 x 15 is more than 14 rows, so the picture is large and asks; with Yes the dialog opens
    // and Hello is saved with OK.
    load(fixture("row1_72x15.gif"), MessageAnswer::Yes);
    ASSERT_NE(dialog(), nullptr);
    in<QPlainTextEdit>(dialog(), "pictureTextEdit")->setPlainText(QStringLiteral("Hello"));
    QTest::mouseClick(in<QPushButton>(dialog(), "okButton"), Qt::LeftButton);

    load(fixture("black_40x10.bmp"));
    // Still one message: the small picture asks nothing.
    EXPECT_EQ(prompter.messages.size(), 1);
    // The Picture Message choice stays, and the other options become available again.
    EXPECT_EQ(state(), QStringLiteral("logo group message text preview send =message"));
    EXPECT_EQ(tab->buffer().kind, PictureKind::Small);
    EXPECT_EQ(tab->buffer().messageText, QStringLiteral("Hello"));
    EXPECT_EQ(preview->pixmap().size(), QSize(72, 14));
}

TEST_F(PictureTabTest, EachOptionSetsTheOperatorComboAndTheTextButton)
{
    load(fixture("black_40x10.bmp"));
    network->setCurrentIndex(2);
    QTest::mouseClick(group, Qt::LeftButton);
    EXPECT_EQ(state(), QStringLiteral("logo group message preview send =group"));
    // Disabled, but the operator stays chosen.
    EXPECT_EQ(network->currentIndex(), 2);
    // Only Picture Message shows the text button; switching back to logo re-enables the operator
    // box with its earlier choice.
    QTest::mouseClick(message, Qt::LeftButton);
    EXPECT_EQ(state(), QStringLiteral("logo group message text preview send =message"));
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_EQ(state(), QStringLiteral("logo group message network preview send =logo"));
    EXPECT_EQ(network->currentIndex(), 2);
}

TEST_F(PictureTabTest, AnUnknownExtensionIsRefusedAndTheBufferKept)
{
    load(fixture("diagonals_80x14.gif"));
    const PictureBuffer before = tab->buffer();
    const QImage shown = preview->pixmap().toImage();

    TempFolder elsewhere;
    // The content is a valid JPEG, but .jpeg is not an accepted extension, so it is refused like a
    // file with none.
    QFile::copy(fixture("blocks_80x15.jpg"), elsewhere.file(QStringLiteral("photo.jpeg")));
    for (const QString &path : {elsewhere.file(QStringLiteral("photo.jpeg")), elsewhere.file(QStringLiteral("logo"))}) {
        SCOPED_TRACE(path.toStdString());
        prompter.messages.clear();
        load(path);
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(prompter.messages[0].title, QStringLiteral("unknown fileformat"));
        EXPECT_EQ(prompter.messages[0].text, QStringLiteral("Not a valid file"));
        // Even a refused file moves the remembered folder.
        EXPECT_EQ(window->lastOpenFolder(), elsewhere.path());
        EXPECT_EQ(tab->buffer().bits, before.bits);
        EXPECT_EQ(tab->buffer().kind, before.kind);
        EXPECT_EQ(preview->pixmap().toImage(), shown);
        EXPECT_EQ(state(), QStringLiteral("logo group message network preview send =logo"));
    }
}

TEST_F(PictureTabTest, AnUnreadableFileIsReportedAndTheBufferKept)
{
    load(fixture("diagonals_80x14.gif"));
    QTest::mouseClick(group, Qt::LeftButton);
    const PictureBuffer before = tab->buffer();
    const QImage shown = preview->pixmap().toImage();
    TempFolder elsewhere;
    // Two broken fixtures and two files that do not exist, one with an image extension and one
    // with a logo extension.
    for (const QString &path : {fixture("not_a_picture.gif"), fixture("huge_header.gif"),
                                elsewhere.file(QStringLiteral("gone.jpg")), elsewhere.file(QStringLiteral("gone.nol"))}) {
        SCOPED_TRACE(path.toStdString());
        prompter.messages.clear();
        load(path);
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(prompter.messages[0].title, QString::fromLatin1(picturetext::kUnreadableTitle));
        EXPECT_EQ(prompter.messages[0].text, QString::fromLatin1(picturetext::kUnreadableText));
        EXPECT_EQ(tab->buffer().bits, before.bits);
        EXPECT_EQ(tab->buffer().kind, before.kind);
        EXPECT_EQ(preview->pixmap().toImage(), shown);
        // Group stays chosen after each failure.
        EXPECT_EQ(state(), QStringLiteral("logo group message preview send =group"));
    }
}

TEST_F(PictureTabTest, TheTextDialogHoldsAtMost120Characters)
{
    load(fixture("black_40x10.bmp"));
    QTest::mouseClick(message, Qt::LeftButton);
    QTest::mouseClick(textButton, Qt::LeftButton);
    PictureTextDialog *d = dialog();
    ASSERT_NE(d, nullptr);
    auto *text = in<QPlainTextEdit>(d, "pictureTextEdit");
    auto *counter = in<QLabel>(d, "pictureTextCounter");
    EXPECT_EQ(counter->text(), QStringLiteral("0 character (max 120)"));

    // Key clicks go through the same limit as typing.
    QTest::keyClicks(text, QStringLiteral("Hello"));
    EXPECT_EQ(counter->text(), QStringLiteral("5 character (max 120)"));

    // Typing stops at the 120th character.
    const QString rest = QString(114, u'x') + QStringLiteral("yz");
    QTest::keyClicks(text, rest);
    // Hello plus the first 115 characters of rest reach 120: the 114 x and the y; the z is
    // dropped.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello") + rest.left(115));
    EXPECT_EQ(counter->text(), QStringLiteral("120 character (max 120)"));

    // A key typed in the middle of a full text is refused there; the end stays.
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(2);
    text->setTextCursor(cursor);
    QTest::keyClicks(text, QStringLiteral("Q"));
    // The Q at position 2 is refused rather than pushing the last character out.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello") + rest.left(115));

    // A paste keeps what fits: the first 20 of 50 characters after 100.
    text->setPlainText(QString(100, u'a'));
    text->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QString(20, u'b') + QString(30, u'c'));
    text->paste();
    EXPECT_EQ(text->toPlainText(), QString(100, u'a') + QString(20, u'b'));
    EXPECT_EQ(counter->text(), QStringLiteral("120 character (max 120)"));
    // The buffer keeps its text until OK is pressed.
    EXPECT_EQ(tab->buffer().messageText, QString());

    QTest::mouseClick(in<QPushButton>(d, "okButton"), Qt::LeftButton);
    EXPECT_EQ(tab->buffer().messageText, QString(100, u'a') + QString(20, u'b'));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(PictureTabTest, ALineBreakInTheTextIsCrLfAndCountsTwo)
{
    load(fixture("black_40x10.bmp"));
    QTest::mouseClick(message, Qt::LeftButton);
    QTest::mouseClick(textButton, Qt::LeftButton);
    PictureTextDialog *d = dialog();
    ASSERT_NE(d, nullptr);
    auto *text = in<QPlainTextEdit>(d, "pictureTextEdit");
    QTest::keyClicks(text, QStringLiteral("Hi"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("there"));
    // Hi, a break counted as two, and there: 2 + 2 + 5 = 9.
    EXPECT_EQ(in<QLabel>(d, "pictureTextCounter")->text(), QStringLiteral("9 character (max 120)"));

    // 118 characters and a line break fill the box; nothing more fits.
    text->setPlainText(QString(118, u'a'));
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("b"));
    // The box holds the break as LF; the b after it would make 121.
    EXPECT_EQ(text->toPlainText(), QString(118, u'a') + u'\n');
    EXPECT_EQ(in<QLabel>(d, "pictureTextCounter")->text(), QStringLiteral("120 character (max 120)"));
    QTest::mouseClick(in<QPushButton>(d, "okButton"), Qt::LeftButton);
    // OK stores the break as CR LF.
    EXPECT_EQ(tab->buffer().messageText, QString(118, u'a') + QStringLiteral("\r\n"));

    // Opened again, the box shows the line break as one.
    QTest::mouseClick(textButton, Qt::LeftButton);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(in<QPlainTextEdit>(dialog(), "pictureTextEdit")->toPlainText(), QString(118, u'a') + u'\n');
}

TEST_F(PictureTabTest, TheTextDialogsButtons)
{
    load(fixture("blocks_80x15.jpg"), MessageAnswer::No);
    writeText(QStringLiteral("Kept"));

    // Cancel keeps what was stored.
    QTest::mouseClick(textButton, Qt::LeftButton);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(in<QLabel>(dialog(), "pictureTextCaption")->text(), QStringLiteral("Message:"));
    auto *text = in<QPlainTextEdit>(dialog(), "pictureTextEdit");
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Kept"));
    // These extra words are typed and then discarded by Cancel.
    QTest::keyClicks(text, QStringLiteral(" and more"));
    QTest::mouseClick(in<QPushButton>(dialog(), "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(tab->buffer().messageText, QStringLiteral("Kept"));

    // Clear empties the text at once; a Cancel afterwards does not bring it back.
    QTest::mouseClick(textButton, Qt::LeftButton);
    ASSERT_NE(dialog(), nullptr);
    // Clear writes the empty text to the buffer at once, not on OK.
    QTest::mouseClick(in<QPushButton>(dialog(), "clearButton"), Qt::LeftButton);
    EXPECT_EQ(in<QPlainTextEdit>(dialog(), "pictureTextEdit")->toPlainText(), QString());
    EXPECT_EQ(in<QLabel>(dialog(), "pictureTextCounter")->text(), QStringLiteral("0 character (max 120)"));
    EXPECT_EQ(tab->buffer().messageText, QString());
    QTest::mouseClick(in<QPushButton>(dialog(), "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(tab->buffer().messageText, QString());
}

TEST_F(PictureTabTest, SendWithoutRecipientShowsTheMessage)
{
    load(fixture("black_40x10.bmp"));
    // An empty recipient stops Send before any request, and the status stays Idle.
    recipient->setEditText(QString());
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Recipient"));
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("No Recipient!"));
    EXPECT_TRUE(transfer.requests.isEmpty());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
}

struct OperatorCase
{
    const char *name;
    int index;           // -1: type the text instead
    const char *typed;
    const char *code;    // empty: refused
};

void PrintTo(const OperatorCase &c, std::ostream *os)
{
    *os << c.name;
}

class OperatorCheck : public PictureTabTest, public ::testing::WithParamInterface<OperatorCase>
{
};

TEST_P(OperatorCheck, ALogoGoesOnlyToAListedOperator)
{
    const OperatorCase &c = GetParam();
    // The window must be active for the focus check on the operator box after a refusal.
    showAndActivate();
    load(fixture("black_40x10.bmp"));
    recipient->setEditText(QStringLiteral("0017145551234"));
    if (c.index >= 0) {
        network->setCurrentIndex(c.index);
    } else {
        // Index 1 is selected first so the typed text replaces a real item; the outcome must
        // follow the text, not the index.
        network->setCurrentIndex(1);
        network->setEditText(QString::fromUtf8(c.typed));
    }
    QTest::mouseClick(send, Qt::LeftButton);

    // An empty code marks a case that must be refused.
    if (QByteArray(c.code).isEmpty()) {
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Operator?"));
        EXPECT_EQ(prompter.messages[0].text, kOperatorText);
        // A refusal moves focus to the operator box.
        EXPECT_TRUE(network->hasFocus());
        EXPECT_TRUE(transfer.requests.isEmpty());
        EXPECT_TRUE(send->isEnabled());
        EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
        return;
    }
    EXPECT_TRUE(prompter.messages.isEmpty());
    ASSERT_EQ(transfer.requests.size(), 1);
    // The logo keeps the recipient's "00"; 24007 goes as 42F070.
    EXPECT_EQ(transfer.requests[0].data, QStringLiteral("N=0017145551234&UID=&O=0000000000&PW=&VER=2.01&M=|"
                                                        "010706050415820000|")
                                             + QString::fromLatin1(c.code) + QStringLiteral("00480E01")
                                             + blackBlockHex(0, 0));
}

// The placeholder item and a name off the list are both refused, whether typed or selected; typing
// a listed name works like selecting it.
INSTANTIATE_TEST_SUITE_P(
    Table, OperatorCheck,
    ::testing::Values(OperatorCase{"NoneChosen", 0, "", ""},
                      OperatorCase{"TypedNameThatIsNoItem", -1, "Vodafone", ""},
                      OperatorCase{"TypedFirstItem", -1, "Choose operator...", ""},
                      OperatorCase{"Chosen", 2, "", "42F070"},
                      OperatorCase{"TypedNameOfAnItem", -1, "Tele2", "42F070"}),
    [](const ::testing::TestParamInfo<OperatorCase> &row) { return std::string(row.param.name); });

TEST_F(PictureTabTest, AGroupGraphicNeedsNoOperator)
{
    load(fixture("black_40x10.bmp"));
    QTest::mouseClick(group, Qt::LeftButton);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(prompter.messages.isEmpty());
    ASSERT_EQ(transfer.requests.size(), 1);
    // The recipient comes from the phone list with its spaces dropped, and the field has no
    // operator code before 00480E01.
    EXPECT_EQ(transfer.requests[0].data, QStringLiteral("N=17145551234&UID=&O=0000000000&PW=&VER=2.01&M=|"
                                                        "010706050415830000|00480E01")
                                             + blackBlockHex(0, 0));
    EXPECT_EQ(window->status(), QStringLiteral(" Sending picture..."));
    EXPECT_EQ(window->transmission().kind(), MessageKind::Picture);
    EXPECT_EQ(tab->buffer().kind, PictureKind::Small);

    // This reply moves the status to Picture sent to phone.
    transfer.reply(QStringLiteral("01,12,2.01"));
    EXPECT_EQ(window->status(), QStringLiteral(" Picture sent to phone"));
    ASSERT_TRUE(waitIdle());
    // Button states change after queued events run, hence processEvents before checking them.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
}

TEST_F(PictureTabTest, APictureMessageGoesInThreePartsAndIsLockedMeanwhile)
{
    load(fixture("black_40x10.bmp"));
    QTest::mouseClick(message, Qt::LeftButton);
    writeText(QStringLiteral("Hi"));
    recipient->setEditText(QStringLiteral("0017145551234"));
    QTest::mouseClick(send, Qt::LeftButton);

    // The whole message: version, text item "Hi", the OTA bitmap item with
    // the 72 x 14 picture between seven white rows above and below.
    const QString body = QStringLiteral("3000000248690201000048" "1C01") + blackBlockHex(7, 7);
    // 526 digits are the message with an empty text item; Hi adds 4.
    ASSERT_EQ(body.size(), 526 + 4);
    const QString prefix = QStringLiteral("N=17145551234&UID=&O=0000000000&PW=&VER=2.01&M=|010C0B0003");
    // Captures the reference, the part number and the part's data from each request.
    const QRegularExpression field(QRegularExpression::escape(prefix) + QStringLiteral("([0-9A-F]{2})03(0[123])"
                                                                                       "0504158A0000\\|(.*)"));
    QStringList references;
    QString joined;
    for (int part = 1; part <= 3; ++part) {
        SCOPED_TRACE(part);
        // Each later part follows a pause, so the test waits for it instead of checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return transfer.requests.size() == part; }, 5000));
        EXPECT_EQ(window->status(), QStringLiteral(" Sending part %1 of 3").arg(part));
        const QRegularExpressionMatch m = field.match(transfer.requests.last().data);
        ASSERT_TRUE(m.hasMatch()) << transfer.requests.last().data.toStdString();
        EXPECT_EQ(m.captured(2), QStringLiteral("0%1").arg(part));
        references << m.captured(1);
        joined += m.captured(3);

        // Nothing that makes up the message can be changed between the parts.
        EXPECT_FALSE(openPic->isEnabled());
        EXPECT_FALSE(logo->isEnabled());
        EXPECT_FALSE(group->isEnabled());
        EXPECT_FALSE(message->isEnabled());
        EXPECT_FALSE(network->isEnabled());
        EXPECT_FALSE(textButton->isEnabled());
        EXPECT_FALSE(send->isEnabled());
        EXPECT_TRUE(cancel->isEnabled());
        // Answering the current part lets the next one go.
        transfer.reply(QStringLiteral("01,12,2.01"));
    }
    EXPECT_EQ(window->status(), QStringLiteral(" Picture message sent to phone"));
    // The joined parts give back the full body, and all three share one non-zero reference.
    EXPECT_EQ(joined, body);
    EXPECT_EQ(references[0], references[1]);
    EXPECT_EQ(references[1], references[2]);
    EXPECT_NE(references[0], QStringLiteral("00"));

    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    // After sending, the full option set returns with Picture Message still chosen.
    EXPECT_EQ(state(), QStringLiteral("logo group message text preview send =message"));
    EXPECT_TRUE(openPic->isEnabled());
    EXPECT_TRUE(textButton->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(transfer.requests.size(), 3);
}

TEST_F(PictureTabTest, CancelDuringPartTwoSendsNoPartThree)
{
    // Answering No keeps the large picture as a three-part message without text.
    load(fixture("blocks_80x15.jpg"), MessageAnswer::No);
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(transfer.requests.size(), 1);
    transfer.reply(QStringLiteral("01,12,2.01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfer.requests.size() == 2; }, 5000));
    EXPECT_EQ(window->status(), QStringLiteral(" Sending part 2 of 3"));

    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(window->status(), QStringLiteral(" Cancelled."));
    // Cancel aborts the transfer in flight once.
    EXPECT_EQ(transfer.aborts, 1);
    ASSERT_TRUE(waitIdle());
    // Longer than a part pause and a restore wait: still no third part.
    QTest::qWait(200);
    EXPECT_EQ(transfer.requests.size(), 2);
    EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(openPic->isEnabled());
    EXPECT_TRUE(message->isEnabled());
    // The large picture is still loaded, so of the three options only Picture Message is enabled
    // again.
    EXPECT_FALSE(logo->isEnabled());
}

TEST_F(PictureTabTest, OtherSendsDoNotLockThePictureControls)
{
    load(fixture("black_40x10.bmp"));
    // A balance check goes through the same FakeTransfer and disables Send while it runs.
    window->checkBalance();
    ASSERT_EQ(transfer.requests.size(), 1);
    EXPECT_FALSE(send->isEnabled());
    // Other tabs' sends do not lock the picture's controls.
    EXPECT_TRUE(openPic->isEnabled());
    EXPECT_TRUE(network->isEnabled());
    transfer.reply(QStringLiteral("81,12,2.01"));
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    EXPECT_TRUE(send->isEnabled());
}

// A progressive JPEG is decoded whole; a large one is read off the UI
// thread while the tab's controls wait and the cursor shows it.
TEST_F(PictureTabTest, APictureThatCannotBeReadInPartIsReadWhileTheWindowGoesOn)
{
    load(fixture("black_40x10.bmp"));
    const PictureBuffer before = tab->buffer();
    TempFolder elsewhere;
    const QString path = elsewhere.file(QStringLiteral("photo.jpg"));
    // A large progressive JPEG of 8-pixel squares, written at run time.
    QImage photo(1400, 1000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, (x / 8 + y / 8) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    QImageWriter writer(path, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(photo));

    load(path, MessageAnswer::No);
    // The read runs off the UI thread: the busy cursor is set, all options are off and the old
    // buffer stays until the read ends.
    EXPECT_TRUE(tab->isReadingPicture());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(state(), QStringLiteral("preview =logo"));
    EXPECT_FALSE(openPic->isEnabled());
    EXPECT_EQ(tab->buffer().bits, before.bits);
    // A second choice meanwhile is not taken.
    prompter.files = {fixture("slope.nol")};
    // choosePicture during the read opens no dialog, so the queued file is still there.
    tab->choosePicture();
    EXPECT_EQ(prompter.files.size(), 1u);
    prompter.files.clear();

    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isReadingPicture(); }, 20000));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(openPic->isEnabled());
    EXPECT_EQ(tab->buffer().kind, PictureKind::Large);
    // The result equals the fully decoded image converted to 72 x 28, followed by one
    // large-picture question.
    EXPECT_EQ(tab->buffer().bits, pictureBitsFromImage(QImageReader(path).read(), kLargePictureHeight));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Tessaron"));
    EXPECT_EQ(state(), QStringLiteral("message text preview send =message"));
}

TEST_F(PictureTabTest, APictureTooLargeToDecodeIsRefusedWithWhatItWouldNeed)
{
    load(fixture("diagonals_80x14.gif"));
    const PictureBuffer before = tab->buffer();
    prompter.messages.clear();
    // Refused before any background read starts, with a text built from the memory loadPictureFile
    // reports as needed.
    load(fixture("progressive_40000x40000.jpg"));
    EXPECT_FALSE(tab->isReadingPicture());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompter.messages[0].title, QString::fromLatin1(picturetext::kUnreadableTitle));
    EXPECT_EQ(prompter.messages[0].text, pictureTooLargeText(loadPictureFile(fixture("progressive_40000x40000.jpg")).neededBytes));
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral(" MB of memory")));
    EXPECT_EQ(tab->buffer().bits, before.bits);
    // The earlier picture and its options remain.
    EXPECT_EQ(state(), QStringLiteral("logo group message network preview send =logo"));
}

TEST_F(PictureTabTest, ATopDownBmpIsThePictureAsStored)
{
    // 72 x 15 is large; No skips the text dialog.
    load(fixture("top_down_72x15.bmp"), MessageAnswer::No);
    ASSERT_TRUE(prompter.messages.size() == 1) << "only the question for a large picture";
    EXPECT_EQ(tab->buffer().kind, PictureKind::Large);
    // Row 0 is the top row as stored and is all black; row 1 has one black pixel at x = 2.
    EXPECT_EQ(tab->buffer().bits.left(72), QString(72, u'1'));
    EXPECT_EQ(tab->buffer().bits.mid(72, 72), QStringLiteral("001") + QString(69, u'0'));
}

} // namespace
