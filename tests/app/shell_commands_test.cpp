/*
 * Exercises the window's shell commands. These are focus and selection when tabs change, the Edit
 * menu's enabled states, and cut, copy and paste. They also cover the web pages and help file
 * opened through the desktop, the About box and the window icon. ShellTest opens the window on a
 * FakeTransfer with a Host in its settings, plus extraIni when a test sets it, and clears the
 * clipboard, so any clipboard content comes from the test itself. Edit state tests set tab,
 * selection and clipboard first, then call openEditMenu, then read the actions. Tables of rows
 * drive the edit states, web pages and help failures through GoogleTest's parameterised tests.
 */
#include "account/account_file.h"
#include "app/edit_menu.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTextCursor>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// The ringtone box's first text in full, line breaks included; tests compare against it and use
// its length as the end of a whole selection.
const QString kRingtonePlaceholderText = QStringLiteral(
    "Paste the RTTTL ringtone code into this area or click \nopen file to get the ringtone \nfrom a file.\n");

class ShellTest : public WindowTest
{
protected:
    MainWindow &openWindow()
    {
        // extraIni goes right after the Host line, so its keys land in the same section.
        folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n" + extraIni);
        MainWindow &w = open(&m_transfer);
        // Cleared after opening, so no text left by an earlier test can enable paste.
        QGuiApplication::clipboard()->clear();
        return w;
    }

    QTabWidget *tabs() const { return child<QTabWidget>(QStringLiteral("messageTabs")); }
    QPlainTextEdit *box(const char *name) const { return child<QPlainTextEdit>(QString::fromLatin1(name)); }
    QAction *action(const char *name) const { return child<QAction>(QString::fromLatin1(name)); }

    // The anchor stays at start and the cursor moves to end; start equal to end leaves only a
    // caret, as select(message, 3, 3) does.
    static void select(QPlainTextEdit *edit, int start, int end)
    {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }

    // The menu computes its states when it opens.
    void openEditMenu() const { emit child<QMenu>(QStringLiteral("editMenu"))->aboutToShow(); }

    FakeTransfer m_transfer;
};

// --- Tabs -------------------------------------------------------------------

TEST_F(ShellTest, SwitchingTabsFocusesTheBoxAndSelectsOnlyARecognisedPlaceholder)
{
    openWindow();
    showAndActivate();
    QPlainTextEdit *message = box("messageEdit");
    QPlainTextEdit *ringtone = box("ringtoneEdit");

    // The ringtone box still holds its first text: all of it is selected.
    tabs()->setCurrentIndex(1);
    // Switching to tab 1 focuses the ringtone box and selects the whole placeholder.
    EXPECT_TRUE(ringtone->hasFocus());
    EXPECT_EQ(ringtone->textCursor().selectionStart(), 0);
    EXPECT_EQ(ringtone->textCursor().selectionEnd(), kRingtonePlaceholderText.size());

    // A click into the box changes nothing of its text.
    QTest::mouseClick(ringtone->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    // The click at (20, 10) only places the caret.
    EXPECT_EQ(ringtone->toPlainText(), kRingtonePlaceholderText);

    // The picture tab focuses "Choose Picture".
    tabs()->setCurrentIndex(2);
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("choosePictureButton"))->hasFocus());

    // The message box's first text ends in a line break, so it is not taken
    // for the placeholder: only the focus moves.
    ASSERT_EQ(message->toPlainText(), QStringLiteral("Your Message here ...\n"));
    // A caret without selection is set first, so a switch that selected the text would show up as
    // hasSelection.
    select(message, 3, 3);
    tabs()->setCurrentIndex(0);
    EXPECT_TRUE(message->hasFocus());
    EXPECT_FALSE(message->textCursor().hasSelection());

    // Without the line break it is, and is selected whole.
    message->setPlainText(QStringLiteral("Your Message here ..."));
    // Going through the picture tab and back fires the switch again.
    tabs()->setCurrentIndex(2);
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(message->textCursor().selectedText(), QStringLiteral("Your Message here ..."));

    // Typed text: switching only gives the focus.
    ringtone->setPlainText(QStringLiteral("Tune:d=4,o=5,b=63:c"));
    tabs()->setCurrentIndex(1);
    EXPECT_TRUE(ringtone->hasFocus());
    EXPECT_FALSE(ringtone->textCursor().hasSelection());

    // A text that holds the placeholder's start anywhere still counts as it.
    ringtone->setPlainText(QStringLiteral("x Paste the RTTTL ring y"));
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(ringtone->textCursor().selectedText(), QStringLiteral("x Paste the RTTTL ring y"));
}

// The message placeholder must match exactly: a trailing line break or other letter case fails.
// The ringtone one counts whenever the text holds its opening words, with letter case kept.
TEST(PlaceholderRecognition, MessageExactRingtoneAnywhere)
{
    EXPECT_TRUE(isMessagePlaceholder(QStringLiteral("Your Message here ...")));
    EXPECT_FALSE(isMessagePlaceholder(QStringLiteral("Your Message here ...\n")));
    EXPECT_FALSE(isMessagePlaceholder(QStringLiteral("your message here ...")));
    EXPECT_TRUE(isRingtonePlaceholder(kRingtonePlaceholderText));
    EXPECT_TRUE(isRingtonePlaceholder(QStringLiteral("Paste the RTTTL ring")));
    EXPECT_FALSE(isRingtonePlaceholder(QStringLiteral("paste the rtttl ringtone")));
}

// --- Edit menu states ---------------------------------------------------------

struct EditMenuCase
{
    const char *name;
    // 0 message, 1 ringtone, 2 picture; the ringtone box is the target only on tab 1.
    int tab;
    const char *text;        // null: the box keeps its first text
    int selectionStart;      // -1: the selection is whatever switching left
    int selectionEnd;
    bool clipboardText;      // otherwise the clipboard holds only an image
    bool cut;                // cut and copy alike
    bool paste;
};

class EditMenuStates : public ShellTest, public ::testing::WithParamInterface<EditMenuCase>
{
};

TEST_P(EditMenuStates, FollowSelectionAndClipboard)
{
    const EditMenuCase &c = GetParam();
    openWindow();
    // On the picture tab the target is the message box, which then holds text that is not on the
    // tab shown.
    QPlainTextEdit *target = box(c.tab == 1 ? "ringtoneEdit" : "messageEdit");
    if (c.text)
        target->setPlainText(QString::fromUtf8(c.text));
    if (c.tab == 2) {
        // A selection in a box on another tab does not count.
        select(box("messageEdit"), 0, 4);
        select(box("ringtoneEdit"), 0, 4);
    }
    tabs()->setCurrentIndex(c.tab);
    // A start of -1 keeps whatever switching left.
    if (c.selectionStart >= 0)
        select(target, c.selectionStart, c.selectionEnd);
    if (c.clipboardText) {
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    } else {
        // QClipboard takes ownership of the mime data, so it is not deleted here. An image-only
        // clipboard offers no text, which is what disables paste.
        auto *data = new QMimeData;
        data->setImageData(QImage(2, 2, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    openEditMenu();
    // Cut and copy share one expected value.
    EXPECT_EQ(action("cutAction")->isEnabled(), c.cut);
    EXPECT_EQ(action("copyAction")->isEnabled(), c.cut);
    EXPECT_EQ(action("pasteAction")->isEnabled(), c.paste);
}

// "Hello world" with 0..5 selected and text on the clipboard enables all three. A caret at 5
// disables cut and copy, and paste then follows whether the clipboard holds text. On tab 1 the
// placeholder, selected by switching, enables cut and copy. On tab 2 everything stays disabled
// even with clipboard text.
INSTANTIATE_TEST_SUITE_P(
    Table, EditMenuStates,
    ::testing::Values(EditMenuCase{"MessageSelectionAndText", 0, "Hello world", 0, 5, true, true, true},
                      EditMenuCase{"MessageCaretOnlyNoText", 0, "Hello world", 5, 5, false, false, false},
                      EditMenuCase{"MessageCaretOnlyText", 0, "Hello world", 5, 5, true, false, true},
                      EditMenuCase{"MessagePlaceholderNotSelected", 0, nullptr, 2, 2, true, false, true},
                      EditMenuCase{"RingtonePlaceholderSelectedBySwitching", 1, nullptr, -1, -1, false, true, false},
                      EditMenuCase{"RingtoneTypedNothingSelected", 1, "Tune:d=4,o=5,b=63:c", -1, -1, true, false,
                                   true},
                      EditMenuCase{"PictureTabWithText", 2, "Hello world", -1, -1, true, false, false},
                      EditMenuCase{"PictureTabWithoutText", 2, "Hello world", -1, -1, false, false, false}),
    [](const ::testing::TestParamInfo<EditMenuCase> &row) { return std::string(row.param.name); });

TEST_F(ShellTest, EditMenuStatesFollowTheTabEachTimeItOpens)
{
    openWindow();
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    select(box("messageEdit"), 0, 4);
    tabs()->setCurrentIndex(2);
    // The message box still has a selection, but with the picture tab shown the items are
    // disabled.
    openEditMenu();
    EXPECT_FALSE(action("cutAction")->isEnabled());
    EXPECT_FALSE(action("pasteAction")->isEnabled());
    tabs()->setCurrentIndex(0);
    select(box("messageEdit"), 0, 4);
    // Back on the message tab, the same menu opening enables all three items.
    openEditMenu();
    EXPECT_TRUE(action("cutAction")->isEnabled());
    EXPECT_TRUE(action("copyAction")->isEnabled());
    EXPECT_TRUE(action("pasteAction")->isEnabled());
}

// --- Cut, copy, paste ---------------------------------------------------------

TEST_F(ShellTest, CutLeavesTheTextAroundAndTheCaretWhereTheSelectionWas)
{
    openWindow();
    QPlainTextEdit *message = box("messageEdit");
    message->setPlainText(QStringLiteral("Hello big world"));
    // Positions 6..10 cover "big " (b at 6, the space at 9).
    select(message, 6, 10);
    openEditMenu();
    action("cutAction")->trigger();
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Hello world"));
    // The caret stays where the selection began, at 6.
    EXPECT_EQ(message->textCursor().position(), 6);
    EXPECT_FALSE(message->textCursor().hasSelection());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("big "));
}

TEST_F(ShellTest, CopyPutsLineBreaksOnTheClipboardAsLineBreaks)
{
    openWindow();
    QPlainTextEdit *message = box("messageEdit");
    message->setPlainText(QStringLiteral("ab\ncd"));
    message->selectAll();
    openEditMenu();
    // QTextCursor::selectedText gives line breaks as U+2029 paragraph separators; the clipboard
    // must hold "\n" instead, and copying leaves the box unchanged.
    action("copyAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab\ncd"));
    EXPECT_EQ(message->toPlainText(), QStringLiteral("ab\ncd"));
}

TEST_F(ShellTest, PasteReplacesTheSelectedPlaceholderOrInsertsAtTheCaret)
{
    openWindow();
    QPlainTextEdit *ringtone = box("ringtoneEdit");
    tabs()->setCurrentIndex(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("Beep:d=4,o=5,b=100:c,e,g"));
    openEditMenu();
    // Switching to tab 1 selected the whole placeholder, so the paste replaces it, and the caret
    // ends at 24, the length of the pasted tune.
    action("pasteAction")->trigger();
    EXPECT_EQ(ringtone->toPlainText(), QStringLiteral("Beep:d=4,o=5,b=100:c,e,g"));
    EXPECT_EQ(ringtone->textCursor().position(), 24);

    tabs()->setCurrentIndex(0);
    QPlainTextEdit *message = box("messageEdit");
    message->setPlainText(QStringLiteral("Hello world"));
    select(message, 6, 6);
    QGuiApplication::clipboard()->setText(QStringLiteral("big "));
    openEditMenu();
    // Inserting "big " at the caret at 6 leaves the caret at 6 + 4 = 10.
    action("pasteAction")->trigger();
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Hello big world"));
    EXPECT_EQ(message->textCursor().position(), 10);
}

TEST_F(ShellTest, EditCommandsAreInertOnThePictureTab)
{
    openWindow();
    QPlainTextEdit *message = box("messageEdit");
    message->setPlainText(QStringLiteral("Hello world"));
    select(message, 0, 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    tabs()->setCurrentIndex(2);
    // The EditMenu slots are called directly, skipping the menu's enabled states; on the picture
    // tab they still change neither box nor the clipboard.
    auto *edit = child<EditMenu>(QStringLiteral("editCommands"));
    edit->cut();
    edit->copy();
    edit->paste();
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Hello world"));
    EXPECT_EQ(box("ringtoneEdit")->toPlainText(), kRingtonePlaceholderText);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("clip"));
}

TEST_F(ShellTest, KeyboardShortcutsActOnceInTheBoxAndFromOtherControls)
{
    openWindow();
    showAndActivate();
    QPlainTextEdit *message = box("messageEdit");
    message->setPlainText(QStringLiteral("Hello world"));
    message->setFocus();
    select(message, 0, 6);

    // In the box, its own Ctrl+X and Ctrl+V: each acts exactly once.
    QTest::keyClick(message, Qt::Key_X, Qt::ControlModifier);
    // One cut gives "world" with "Hello " on the clipboard. The paste then, with the caret at 0,
    // restores "Hello world", where a doubled paste would give "Hello Hello world".
    EXPECT_EQ(message->toPlainText(), QStringLiteral("world"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello "));
    QTest::keyClick(message, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Hello world"));

    // From a button of the tab, the menu's shortcut pastes into the tab's box
    // without the menu having been opened first.
    auto *clear = child<QAbstractButton>(QStringLiteral("clearMessageButton"));
    // Caret moved to the end before focus leaves the box, so the paste appends "!".
    message->moveCursor(QTextCursor::End);
    clear->setFocus();
    ASSERT_TRUE(clear->hasFocus());
    QGuiApplication::clipboard()->setText(QStringLiteral("!"));
    QTest::keyClick(clear, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Hello world!"));
}

// --- Web pages ------------------------------------------------------------------

struct WebCommand
{
    const char *control;   // a button or a menu item
    const char *page;      // path and the PIN key it uses
};

// In each page "%1" takes the user id and "%2" the PIN, filled in with QString::arg. The library
// pages use the key "PW", the others "PWD".
const WebCommand kWebCommands[] = {
    {"messageBuyButton", "buy/buy.asp?UID=%1&PWD=%2&Ver=2.01"},
    {"ringtoneBuyButton", "buy/buy.asp?UID=%1&PWD=%2&Ver=2.01"},
    {"pictureBuyButton", "buy/buy.asp?UID=%1&PWD=%2&Ver=2.01"},
    {"buyMessagesAction", "buy/buy.asp?UID=%1&PWD=%2&Ver=2.01"},
    {"pictureLibraryButton", "logolib/logo.asp?UID=%1&PW=%2&Ver=2.01"},
    {"pictureLibraryAction", "logolib/logo.asp?UID=%1&PW=%2&Ver=2.01"},
    {"ringtoneLibraryButton", "ringlib/ring.asp?UID=%1&PW=%2&Ver=2.01"},
    {"ringtoneLibraryAction", "ringlib/ring.asp?UID=%1&PW=%2&Ver=2.01"},
    {"updateAction", "upgrade/upgrade.asp?UID=%1&PWD=%2&Ver=2.01"},
};

struct AccountCase
{
    const char *name;
    // Whether user.dat is written, with user id "alice" and a PIN holding "&" and "#".
    bool account;
    bool https;
    const char *userId;
    const char *pinInUrl;
};

class WebPages : public ShellTest, public ::testing::WithParamInterface<AccountCase>
{
};

TEST_P(WebPages, EveryCommandOpensItsPageWithTheAccountOfTheMoment)
{
    const AccountCase &c = GetParam();
    if (c.account) {
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("alice"),
                                                  QStringLiteral("p&q#r")));
    }
    MainWindow &w = openWindow();
    // Chosen in the preferences after start-up: applies at the next click.
    w.settings().useHttps = c.https;
    action("updateAction")->setEnabled(true);   // as after a newer version was announced

    // Each control is found by name as a QObject, then clicked as a button or triggered as an
    // action, and must open exactly one address.
    for (const WebCommand &command : kWebCommands) {
        desktop.openedUrls.clear();
        QObject *control = w.findChild<QObject *>(QString::fromLatin1(command.control));
        ASSERT_NE(control, nullptr) << command.control;
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
        else
            qobject_cast<QAction *>(control)->trigger();
        ASSERT_EQ(desktop.openedUrls.size(), 1) << command.control;
        // Scheme from the row and host from the settings' Host, then the page with user id and
        // encoded PIN filled in; without an account both are empty.
        const QString expected = QString::fromLatin1(c.https ? "https://sms.example/" : "http://sms.example/")
            + QString::fromLatin1(command.page).arg(QString::fromLatin1(c.userId), QString::fromLatin1(c.pinInUrl));
        EXPECT_EQ(desktop.openedUrls[0].toString(QUrl::FullyEncoded), expected) << command.control;
    }
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// The PIN's "&" and "#" are percent-encoded so they cannot cut the address.
INSTANTIATE_TEST_SUITE_P(Table, WebPages,
                         ::testing::Values(AccountCase{"AccountHttp", true, false, "alice", "p%26q%23r"},
                                           AccountCase{"AccountHttps", true, true, "alice", "p%26q%23r"},
                                           AccountCase{"NoAccountHttp", false, false, "", ""},
                                           AccountCase{"NoAccountHttps", false, true, "", ""}),
                         [](const ::testing::TestParamInfo<AccountCase> &row) { return std::string(row.param.name); });

TEST_F(ShellTest, UpdatePageStaysClosedWhileTheItemIsDisabled)
{
    openWindow();
    // Without the setEnabled(true) used in WebPages the update item stays disabled, and triggering
    // it opens nothing.
    action("updateAction")->trigger();
    EXPECT_TRUE(desktop.openedUrls.isEmpty());
}

// --- Help -----------------------------------------------------------------------

TEST_F(ShellTest, HelpOpensTheGuideFromTheProgramsFolder)
{
    // A minimal guide in the program folder; each of the four controls must open it as a local
    // file URL.
    folder.write(QStringLiteral("pelmora.html"), "<!DOCTYPE html><title>Guide</title>");
    MainWindow &w = openWindow();
    for (const char *name : {"messageHelpButton", "ringtoneHelpButton", "pictureHelpButton", "helpAction"}) {
        desktop.openedUrls.clear();
        QObject *control = w.findChild<QObject *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
        else
            qobject_cast<QAction *>(control)->trigger();
        ASSERT_EQ(desktop.openedUrls.size(), 1) << name;
        EXPECT_EQ(desktop.openedUrls[0], QUrl::fromLocalFile(folder.file(QStringLiteral("pelmora.html")))) << name;
    }
    EXPECT_TRUE(prompter.messages.isEmpty());
}

struct HelpFailure
{
    const char *name;
    // Whether the guide is written to the program folder.
    bool fileThere;
    // Given to desktop.openSucceeds, to make opening the viewer fail.
    bool viewerOpens;
};

class HelpFailures : public ShellTest, public ::testing::WithParamInterface<HelpFailure>
{
};

TEST_P(HelpFailures, ReportCantFindHelpfile)
{
    const HelpFailure &c = GetParam();
    if (c.fileThere)
        folder.write(QStringLiteral("pelmora.html"), "<!DOCTYPE html><title>Guide</title>");
    desktop.openSucceeds = c.viewerOpens;
    openWindow();
    child<QAbstractButton>(QStringLiteral("ringtoneHelpButton"))->click();
    action("helpAction")->trigger();
    // One click and one trigger give two messages; a missing file and a failing viewer both lead
    // to the same critical box with only an OK button.
    ASSERT_EQ(prompter.messages.size(), 2);
    for (const ShownMessage &shown : prompter.messages) {
        EXPECT_EQ(shown.icon, MessageIcon::Critical);
        EXPECT_EQ(shown.title, QStringLiteral("Pelmora"));
        EXPECT_EQ(shown.text, QString::fromUtf8("Can\xC2\xB4t find helpfile"));
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HelpFailures,
                         ::testing::Values(HelpFailure{"FileMissing", false, true},
                                           HelpFailure{"NoViewer", true, false}),
                         [](const ::testing::TestParamInfo<HelpFailure> &row) { return std::string(row.param.name); });

// --- About box and icon -----------------------------------------------------------

TEST_F(ShellTest, AboutBoxShowsVersionAndContactsAndClosesOnOk)
{
    // Set before openWindow, which appends these lines to the settings file.
    extraIni = "WebAddress=www.example.net\r\nEmail=help@example.net\r\n";
    openWindow();
    showAndActivate();
    action("aboutAction")->trigger();
    QPointer<QDialog> about = window->findChild<QDialog *>(QStringLiteral("aboutDialog"));
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Pelmora"));
    // A missing label yields a text naming it, so the comparison fails with that name instead of
    // dereferencing null.
    const auto label = [&](const char *name) {
        auto *found = about->findChild<QLabel *>(QString::fromLatin1(name));
        return found ? found->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    };
    EXPECT_EQ(label("productLabel"), QStringLiteral("Pelmora"));
    EXPECT_EQ(label("versionLabel"), QStringLiteral("Version 2.01"));
    EXPECT_EQ(label("visitLabel"), QStringLiteral("For more information please visit: "));
    EXPECT_EQ(label("webAddressLabel"), QStringLiteral("www.example.net"));
    EXPECT_EQ(label("contactLabel"), QStringLiteral("To contact us, please send email to:"));
    EXPECT_EQ(label("emailLabel"), QStringLiteral("help@example.net"));

    // The frame must be centred on the available screen area within 2 pixels each way, which
    // allows for rounding of odd sizes.
    const QRect screen = about->screen()->availableGeometry();
    EXPECT_LE(std::abs(about->frameGeometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(about->frameGeometry().center().y() - screen.center().y()), 2);

    auto *ok = about->findChild<QAbstractButton *>(QStringLiteral("aboutOkButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    ok->click();
    EXPECT_FALSE(about->isVisible());
    // After OK hides the dialog, running the posted deferred deletes must destroy it, which the
    // QPointer shows by turning null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST_F(ShellTest, WindowCarriesTheApplicationIcon)
{
    MainWindow &w = openWindow();
    ASSERT_FALSE(w.windowIcon().isNull());
    // The icon must offer a 48 x 48 size, which is then rendered and sampled at a corner and at
    // the centre.
    EXPECT_TRUE(w.windowIcon().availableSizes().contains(QSize(48, 48)));
    const QImage icon = w.windowIcon().pixmap(QSize(48, 48)).toImage();
    EXPECT_EQ(icon.size(), QSize(48, 48));
    // Transparent corners around the rounded tile, opaque in the middle.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(24, 24)), 255);
}

} // namespace
