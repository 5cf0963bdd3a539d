/*
 * Tests PhoneBook, the list model behind the three recipient combo boxes, both through the main
 * window and on its own. On open the window fills every box from phone.dat. Typed text is kept in
 * step across the boxes, the chosen entry is deleted from all of them, and the book is written
 * back as UTF-8 lines ending in CR LF on close. A file too large to read is not replaced by a save
 * to its path until a later load of that path succeeds. QAbstractItemModelTester checks the model
 * through edits, inserts and removals, and a separate process test checks that SIGTERM also writes
 * the book.
 */
#include "base/text_file.h"
#include "recipients/phone_book.h"
#include "support/window_fixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QToolButton>

#include <csignal>

using namespace pelmora;
using namespace pelmora::test;

namespace {

class PhoneBookWindow : public WindowTest
{
protected:
    QComboBox *box(int i) const { return child<QComboBox>(tabWidgetName("RecipientBox", i)); }
    QStringList items(int i) const
    {
        QStringList list;
        for (int row = 0; row < box(i)->count(); ++row)
            list << box(i)->itemText(row);
        return list;
    }
    FakeTransfer transfer;
};

TEST_F(PhoneBookWindow, LoadsEveryLineIntoAllThreeBoxesWithTheFirstSelected)
{
    // The empty line is an entry of its own and keeps its place between Anna and Bo.
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 8 1234567\r\n\r\nBo | 1 714 5551234\r\n");
    open(&transfer);
    const QStringList expected = {QStringLiteral("Anna | 46 8 1234567"), QString(), QStringLiteral("Bo | 1 714 5551234")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items(i), expected) << i;
        EXPECT_EQ(box(i)->currentIndex(), 0) << i;
    }
}

TEST_F(PhoneBookWindow, EmptyBookSelectsNothingAndCloseCreatesAnEmptyFile)
{
    open(&transfer);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box(i)->currentIndex(), -1);
    window->close();
    EXPECT_TRUE(folder.exists(QStringLiteral("phone.dat")));
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), QByteArray());
}

TEST_F(PhoneBookWindow, TypingKeepsTheBoxesInStepButChoosingCopiesNothing)
{
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 8 1234567\r\nBo | 1 714 5551234\r\n");
    open(&transfer);
    box(1)->lineEdit()->clear();
    // Typing in one box's line edit is copied into the other two boxes.
    QTest::keyClicks(box(1)->lineEdit(), QStringLiteral("+46 70"));
    EXPECT_EQ(box(0)->currentText(), QStringLiteral("+46 70"));
    EXPECT_EQ(box(2)->currentText(), QStringLiteral("+46 70"));

    // Choosing an entry in one box does not change the text another box shows.
    box(2)->setCurrentIndex(1);
    EXPECT_EQ(box(2)->currentText(), QStringLiteral("Bo | 1 714 5551234"));
    EXPECT_EQ(box(0)->currentText(), QStringLiteral("+46 70"));
}

TEST_F(PhoneBookWindow, DeleteRemovesTheSelectedEntryEverywhere)
{
    folder.write(QStringLiteral("phone.dat"), "A\r\nB\r\nC\r\nD\r\n");
    open(&transfer);
    box(1)->setCurrentIndex(3);
    // D, chosen in box 1, is removed by the ringtone tab's delete button from the shared book.
    // Afterwards every box selects row 0.
    QTest::mouseClick(child<QToolButton>(QStringLiteral("ringtoneDeleteRecipientButton")), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items(i), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        EXPECT_EQ(box(i)->currentIndex(), 0);
    }
    // Each click removes the current row 0, so three clicks empty the book and every box selects
    // -1.
    for (int n = 0; n < 3; ++n)
        QTest::mouseClick(child<QToolButton>(QStringLiteral("messageDeleteRecipientButton")), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box(i)->count(), 0);
        EXPECT_EQ(box(i)->currentIndex(), -1);
    }
    QTest::mouseClick(child<QToolButton>(QStringLiteral("pictureDeleteRecipientButton")), Qt::LeftButton); // empty: nothing
    window->close();
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), QByteArray());
}

TEST_F(PhoneBookWindow, ANumberTypedOverAnEntryIsNoSelectionToDelete)
{
    folder.write(QStringLiteral("phone.dat"), "A\r\nB\r\nC\r\n");
    open(&transfer);
    box(0)->setCurrentIndex(2);
    box(0)->lineEdit()->clear();
    // Text typed over the chosen entry leaves no entry selected. The delete click removes nothing,
    // and every box still ends on row 0.
    QTest::keyClicks(box(0)->lineEdit(), QStringLiteral("4670"));
    QTest::mouseClick(child<QToolButton>(QStringLiteral("messageDeleteRecipientButton")), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items(i), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})) << i;
        EXPECT_EQ(box(i)->currentIndex(), 0) << i;
    }
}

TEST_F(PhoneBookWindow, CloseWritesTheBookBackInOrderWithEmptyLines)
{
    folder.write(QStringLiteral("phone.dat"), "Åsa | 46 8 1234567\r\n\r\nBo\r\n");
    open(&transfer);
    // Entries appended through window->phoneBook() reach the file too, after the existing ones and
    // the empty line.
    window->phoneBook().append(QStringLiteral("Cy | 44 20 7946000"));
    window->close();
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")),
              QByteArray("\xc3\x85sa | 46 8 1234567\r\n\r\nBo\r\nCy | 44 20 7946000\r\n"));
}

// A Windows-1252 book whose only non-ASCII byte is its last one keeps it
// when the close writes the book back.
TEST_F(PhoneBookWindow, WindowsCodePageBookKeepsItsLastCharacter)
{
    folder.write(QStringLiteral("phone.dat"), "Bo | 46 8 1234567\r\nAndr\xe9");
    open(&transfer);
    // The lone byte that is not valid UTF-8 is read as a single-byte code-page letter, é. Written
    // back, it becomes its two UTF-8 bytes and the last line gains CR LF.
    EXPECT_EQ(items(0), QStringList({QStringLiteral("Bo | 46 8 1234567"), QString::fromUtf8("Andr\u00e9")}));
    window->close();
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), QByteArray("Bo | 46 8 1234567\r\nAndr\xc3\xa9\r\n"));
}

// A book far larger than any real one is not read, and the close does not
// replace it with the empty book.
TEST_F(PhoneBookWindow, OversizedBookIsNotReadAndNotOverwritten)
{
    QByteArray huge("Anna | 46 8 1234567\r\n");
    // Over the limit by the first line's length: the boxes stay empty, and the file is
    // byte-for-byte unchanged after close.
    huge += QByteArray(kMaxDataFileBytes, 'x');
    folder.write(QStringLiteral("phone.dat"), huge);
    open(&transfer);
    EXPECT_EQ(box(0)->count(), 0);
    window->close();
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), huge);
}

// The second mark stays in the first entry, and written back as UTF-8 it
// is read as a mark of the file: the book must still load back as saved.
TEST(PhoneBookFile, ABookThatBeginsWithTwoByteOrderMarksLoadsBackAsSaved)
{
    TempFolder folder;
    folder.write(QStringLiteral("phone.dat"), "\xef\xbb\xbf\xef\xbb\xbf" "Anna | 46 8 1234567\r\nBo\r\n");
    PhoneBook book;
    book.load(folder.file(QStringLiteral("phone.dat")));
    ASSERT_TRUE(book.save(folder.file(QStringLiteral("saved.dat"))));
    PhoneBook again;
    again.load(folder.file(QStringLiteral("saved.dat")));
    // Lists are compared, not bytes: the saved file may differ from the input, as long as it loads
    // back to the same entries.
    EXPECT_EQ(again.stringList(), book.stringList());
}

TEST(PhoneBookFile, AnUnreadFileIsKeptButOthersAreWritten)
{
    TempFolder folder;
    const QByteArray huge(kMaxDataFileBytes + 1, 'x');
    folder.write(QStringLiteral("phone.dat"), huge);
    PhoneBook book;
    book.load(folder.file(QStringLiteral("phone.dat")));
    book.append(QStringLiteral("Cy | 44 20 7946000"));
    // A save to the path whose load was refused returns false and leaves the file as it was. The
    // same book saves elsewhere, holding only the appended entry because nothing was read.
    EXPECT_FALSE(book.save(folder.file(QStringLiteral("phone.dat"))));
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), huge);
    ASSERT_TRUE(book.save(folder.file(QStringLiteral("other.dat"))));
    EXPECT_EQ(folder.read(QStringLiteral("other.dat")), QByteArray("Cy | 44 20 7946000\r\n"));

    // Once the file is read, the book may replace it again.
    folder.write(QStringLiteral("phone.dat"), "Bo\r\n");
    book.load(folder.file(QStringLiteral("phone.dat")));
    EXPECT_TRUE(book.save(folder.file(QStringLiteral("phone.dat"))));
}

// The book keeps its entries as spans of one text: edits, insertions and
// removals must leave every row reading its own entry, and the model
// consistent for the views that share it.
TEST(PhoneBookFile, EditsKeepEveryEntryWhereTheViewsReadIt)
{
    TempFolder folder;
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 8 1234567\r\nBo\r\n\r\nCy");
    PhoneBook book;
    // Fatal mode aborts on any index or change signal the model gets wrong. It is made before load
    // so that it also watches the load.
    QAbstractItemModelTester tester(&book, QAbstractItemModelTester::FailureReportingMode::Fatal);
    book.load(folder.file(QStringLiteral("phone.dat")));
    ASSERT_EQ(book.stringList(), QStringList({QStringLiteral("Anna | 46 8 1234567"), QStringLiteral("Bo"), QString(),
                                              QStringLiteral("Cy")}));

    // Tracing the steps: setData replaces Bo in row 1, removing row 2 drops the empty entry, Dee
    // and a new empty entry are appended, and removing row 0 drops Anna. That leaves 4 rows, so
    // row 4 is out of range for both removeAt and setData.
    EXPECT_TRUE(book.setData(book.index(1), QStringLiteral("Bo Berg | 46 8 7654321")));
    EXPECT_TRUE(book.removeAt(2));
    book.append(QStringList{QStringLiteral("Dee"), QString()});
    EXPECT_TRUE(book.removeAt(0));
    EXPECT_FALSE(book.removeAt(4));
    EXPECT_FALSE(book.setData(book.index(4), QStringLiteral("nowhere")));

    const QStringList expected = {QStringLiteral("Bo Berg | 46 8 7654321"), QStringLiteral("Cy"), QStringLiteral("Dee"),
                                  QString()};
    EXPECT_EQ(book.stringList(), expected);
    ASSERT_EQ(book.rowCount(), expected.size());
    // Each row must read the same through entry(), DisplayRole and EditRole, and stay editable.
    for (int row = 0; row < book.rowCount(); ++row) {
        EXPECT_EQ(book.entry(row), expected[row]);
        EXPECT_EQ(book.data(book.index(row), Qt::DisplayRole).toString(), expected[row]);
        EXPECT_EQ(book.data(book.index(row), Qt::EditRole).toString(), expected[row]);
        EXPECT_TRUE(book.flags(book.index(row)).testFlag(Qt::ItemIsEditable));
    }
    ASSERT_TRUE(book.save(folder.file(QStringLiteral("phone.dat"))));
    // The empty last entry still gets its own CR LF.
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), QByteArray("Bo Berg | 46 8 7654321\r\nCy\r\nDee\r\n\r\n"));

    // A file that is gone leaves the book as it is.
    book.load(folder.file(QStringLiteral("gone.dat")));
    EXPECT_EQ(book.stringList(), expected);
}

TEST(PhoneBookProcess, SigtermWritesThePhoneBook)
{
    TempFolder folder;
    // LF line ends: only a save by the program turns them into CR LF.
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 8 1234567\nBo\n");
    QProcess pelmora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    pelmora.setProcessEnvironment(env);
    // --folder points the program at the temporary folder, and the offscreen platform lets it run
    // without a display.
    pelmora.start(QStringLiteral(PELMORA_BINARY_DIR "/bin/pelmora"), {QStringLiteral("--folder"), folder.path()});
    ASSERT_TRUE(pelmora.waitForStarted(10000));
    // Ready once it catches SIGTERM: the window, and with it the phone book, exists by then.
    const auto catchesSigterm = [&] {
        // Linux /proc status lists caught signals in SigCgt as a hexadecimal mask, where bit n-1
        // stands for signal n.
        QFile status(QStringLiteral("/proc/%1/status").arg(pelmora.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
        }
        return false;
    };
    // Waiting until SIGTERM is caught keeps the signal from ending the process by its default
    // action before it has loaded the book.
    ASSERT_TRUE(QTest::qWaitFor(catchesSigterm, 30000));
    ::kill(static_cast<pid_t>(pelmora.processId()), SIGTERM);
    ASSERT_TRUE(pelmora.waitForFinished(10000));
    EXPECT_EQ(pelmora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pelmora.exitCode(), 0);
    // Normal exit with code 0 and CR LF line ends show the program saved the book in answer to the
    // signal.
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), QByteArray("Anna | 46 8 1234567\r\nBo\r\n"));
}

} // namespace
