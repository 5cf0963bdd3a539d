/*
 * Tests the main window's contact import and export commands, reached through the File menu
 * actions and through file drops. The ContactsCommands fixture writes a settings file and a
 * one-entry phone.dat into the window's folder, opens the window with a fake transfer and keeps
 * the message recipient box. Each test queues answers on prompter, triggers an action or drops a
 * file, then checks the recorded dialogs and messages, the box entries and phone.dat. dragAndDrop
 * replays Qt's enter, move and drop events by hand, so a drop works without a real drag.
 */
#include "recipients/contacts_file.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// PELMORA_FIXTURES_DIR must be a string literal, because it is joined to "/contacts/" by
// adjacent-literal concatenation inside QStringLiteral.
QString contactsFixture(const char *name)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/contacts/") + QLatin1String(name);
}

// Summary for vcard30.vcf imported into SetUp's one-entry book: four added and two skipped, with
// the two lines joined by CRLF as every checked message is.
const QString kSummaryOfVCard30 =
    QStringLiteral("Added to the phone book: 4\r\n"
                   "Skipped (already in the phone book, repeated in the file or without a number): 2");

// The book of SetUp and what vcard30.vcf adds to it, as phone.dat holds them.
QByteArray bookWithVCard30()
{
    // The existing Home entry stays first with its spaced number, and the four imported entries
    // follow it in "name | number" form, encoded as UTF-8. Home and the first Smith entry have the
    // same digits but different names, and both are kept.
    return QString::fromUtf8("Home | 1 714 5551234\r\n"
                             "Smith, Anna | 17145551234\r\n"
                             "Smith, Anna | 7145550100\r\n"
                             "Bj;\u00f6rk Gu\u00f0mundsd\u00f3ttir | 3545550123\r\n"
                             "Se\u00e1n O'Brien | 353875550199\r\n")
        .toUtf8();
}

// Holds a single local-file URL, as a file manager's drag carries it. The unique_ptr owns the
// data, while the drag events only hold a pointer to it, so it must outlive them.
std::unique_ptr<QMimeData> fileMime(const QString &path)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(path)});
    return mime;
}

// A drag over `under` and a drop on it, delivered to the nearest widget that
// takes drops, as Qt delivers them. False when the drag is refused.
bool dragAndDrop(QWidget *under, const QMimeData &mime)
{
    QWidget *target = under;
    // Climbs from under to the first ancestor that takes drops. The test therefore exercises the
    // window's own drop routing rather than assuming which widget handles it.
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    if (!target)
        return false;
    // The events go to target, so the centre of under is mapped into target's coordinates.
    const QPoint at = under->mapTo(target, under->rect().center());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused enter stops here; no move, leave or drop is sent.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // The accepted enter is closed with a leave before the refusal is reported.
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The file is imported once the drop is over.
    QCoreApplication::processEvents();
    // The result is read after processEvents, so the deferred import has already shown its message
    // when the caller checks.
    return drop.isAccepted();
}

class ContactsCommands : public WindowTest
{
protected:
    void SetUp() override
    {
        // Both files are written before open(), so the window reads them at start. The box then
        // holds just the Home entry.
        folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n");
        folder.write(QStringLiteral("phone.dat"), "Home | 1 714 5551234\r\n");
        open(&transfer);
        box = child<QComboBox>(QStringLiteral("messageRecipientBox"));
    }

    // Looks the action up by its object name, so a renamed action fails the lookup instead of
    // silently doing nothing.
    void trigger(const char *action) { child<QAction>(QString::fromLatin1(action))->trigger(); }

    QStringList boxEntries() const
    {
        QStringList entries;
        // Item texts in box order, which the import test compares with phone.dat line by line.
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        return entries;
    }

    FakeTransfer transfer;
    // Files the tests write, export or drop live here, apart from the window's folder that holds
    // phone.dat.
    TempFolder files;
    QComboBox *box = nullptr;
};

TEST_F(ContactsCommands, TheFileMenuOffersImportAndExport)
{
    EXPECT_EQ(child<QAction>(QStringLiteral("importContactsAction"))->text(), QStringLiteral("&Import contacts..."));
    EXPECT_EQ(child<QAction>(QStringLiteral("exportContactsAction"))->text(), QStringLiteral("Export &contacts..."));
}

TEST_F(ContactsCommands, ImportAddsTheNumbersAndSaysHowMany)
{
    // Recorded before the import to prove the box's selection is not moved by new entries.
    const QString shown = box->currentText();
    prompter.files.push_back(contactsFixture("vcard30.vcf"));
    trigger("importContactsAction");

    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    EXPECT_EQ(prompter.fileDialogs[0].title, QStringLiteral("Import contacts"));
    EXPECT_TRUE(prompter.fileDialogs[0].filter.contains(QStringLiteral("*.vcf")));
    EXPECT_TRUE(prompter.fileDialogs[0].filter.contains(QStringLiteral("*.csv")));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Import contacts"));
    EXPECT_EQ(prompter.messages[0].text, kSummaryOfVCard30);
    // Joining the entries with CRLF and adding a final CRLF must give the exact bytes phone.dat
    // will hold, so box order and file order agree.
    EXPECT_EQ(boxEntries().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QString::fromUtf8(bookWithVCard30()));
    // The other tabs' boxes share the book; what a box shows stays.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("pictureRecipientBox"))->count(), 5);
    EXPECT_EQ(box->currentText(), shown);

    // phone.dat gets them as it gets New recipient's entries: at the close.
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), QByteArray("Home | 1 714 5551234\r\n"));
    window->close();
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), bookWithVCard30());
}

TEST_F(ContactsCommands, ARefusedFileChangesNothing)
{
    files.write(QStringLiteral("notes.csv"), "Name,E-mail\r\nAna,ana@example.com\r\n");
    // Three answers for three imports: a vCard with an unterminated card, a CSV without a phone
    // column, and an empty string standing for a cancelled dialog.
    prompter.files = {contactsFixture("damaged.vcf"), files.file(QStringLiteral("notes.csv")), QString()};
    for (int i = 0; i < 3; ++i)
        trigger("importContactsAction");

    ASSERT_EQ(prompter.messages.size(), 2); // the cancelled dialog shows nothing
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Import contacts"));
    // Each refusal message ends with CRLF and the refused file's path.
    EXPECT_EQ(prompter.messages[0].text,
              QStringLiteral("The file is damaged: the contact card that begins on line 6 has no end. "
                             "The phone book is unchanged.\r\n")
                  + contactsFixture("damaged.vcf"));
    EXPECT_EQ(prompter.messages[1].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messages[1].text,
              QStringLiteral("The first line of the CSV file names no column of phone numbers (such as \"Phone\" "
                             "or \"Mobile Phone\"). The phone book is unchanged.\r\n")
                  + files.file(QStringLiteral("notes.csv")));
    EXPECT_EQ(boxEntries(), QStringList{QStringLiteral("Home | 1 714 5551234")});
}

TEST_F(ContactsCommands, ExportWritesTheBookAsVCard)
{
    // Appended straight to the book; the box count of 2 after re-import shows the box follows it.
    window->phoneBook().append(QString::fromUtf8("Zo\u00eb Chen | 15555550100"));
    const QString path = files.file(QStringLiteral("out.vcf"));
    prompter.saveFiles.push_back(path);
    trigger("exportContactsAction");

    ASSERT_EQ(prompter.saveDialogs.size(), 1);
    EXPECT_EQ(prompter.saveDialogs[0].title, QStringLiteral("Export contacts"));
    EXPECT_EQ(prompter.saveDialogs[0].defaultSuffix, QStringLiteral("vcf"));
    EXPECT_TRUE(prompter.saveDialogs[0].start.endsWith(QStringLiteral("/contacts.vcf")));
    EXPECT_TRUE(prompter.messages.isEmpty());
    // Home has no comma-free split, so N puts it all in the given-name field, while "Zoë Chen"
    // splits into family Chen and given Zoë. The spaced "1 714 5551234" is written as 17145551234.
    // Every card uses TYPE=CELL and CRLF line ends.
    EXPECT_EQ(files.read(QStringLiteral("out.vcf")),
              QString::fromUtf8("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Home\r\nN:;Home;;;\r\nTEL;TYPE=CELL:17145551234\r\n"
                                "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\u00eb Chen\r\nN:Chen;Zo\u00eb;;;\r\n"
                                "TEL;TYPE=CELL:15555550100\r\nEND:VCARD\r\n")
                  .toUtf8());

    // And imported back, nothing is new.
    prompter.files.push_back(path);
    // Both exported entries match the book, so both are skipped and the count stays 2.
    trigger("importContactsAction");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text,
              QStringLiteral("Added to the phone book: 0\r\n"
                             "Skipped (already in the phone book, repeated in the file or without a number): 2"));
    EXPECT_EQ(box->count(), 2);
}

TEST_F(ContactsCommands, AnExportThatCannotBeWrittenSaysSo)
{
    // The missing subfolder is never created, so the save fails and a Critical message names the
    // path.
    const QString path = files.file(QStringLiteral("missing/out.vcf"));
    prompter.saveFiles.push_back(path);
    trigger("exportContactsAction");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Export contacts"));
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("The file could not be saved:\r\n") + path);

    // An empty book has nothing to export: no dialog.
    window->phoneBook().removeAt(0);
    trigger("exportContactsAction");
    // Still one save dialog: an empty book gets an Information message before any dialog opens.
    EXPECT_EQ(prompter.saveDialogs.size(), 1);
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages[1].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.messages[1].text, QStringLiteral("The phone book has no entries to export."));
}

TEST_F(ContactsCommands, AVCardDroppedOnTheWindowIsImported)
{
    QFile fixture(contactsFixture("vcard30.vcf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Copied under an upper-case .VCF name, so the drop must recognise the extension regardless of
    // case.
    files.write(QStringLiteral("friends.VCF"), fixture.readAll());
    ASSERT_TRUE(dragAndDrop(child<QPlainTextEdit>(QStringLiteral("messageEdit"))->viewport(),
                            *fileMime(files.file(QStringLiteral("friends.VCF")))));

    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Import contacts"));
    EXPECT_EQ(prompter.messages[0].text, kSummaryOfVCard30);
    // A dropped file is imported without asking for a file name.
    EXPECT_TRUE(prompter.fileDialogs.isEmpty());
    EXPECT_EQ(box->count(), 5);
    // Dropped on the message box, the file is not typed into it.
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("messageEdit"))->toPlainText().contains(QStringLiteral("friends")),
              false);
}

TEST_F(ContactsCommands, NoVCardIsImportedDuringATransmission)
{
    child<QPlainTextEdit>(QStringLiteral("messageEdit"))->setPlainText(QStringLiteral("Hello"));
    // Sending starts a transmission on the fake transfer, which stays busy until cancelled.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    ASSERT_TRUE(window->transmission().busy());
    const auto mime = fileMime(contactsFixture("vcard40_tel_uri.vcf"));
    // The drop is refused while busy: the book keeps its one entry and no message appears.
    EXPECT_FALSE(dragAndDrop(child<QWidget>(QStringLiteral("messageTabs")), *mime));
    EXPECT_EQ(box->count(), 1);
    EXPECT_TRUE(prompter.messages.isEmpty());

    QTest::mouseClick(child<QPushButton>(QStringLiteral("messageCancelButton")), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(dragAndDrop(child<QWidget>(QStringLiteral("messageTabs")), *mime));
    // After the cancel the same file is accepted and adds three entries to Home, giving 1 + 3 = 4.
    EXPECT_EQ(box->count(), 4);
}

} // namespace
