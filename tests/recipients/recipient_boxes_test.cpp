#include "recipients/new_recipient_dialog.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace pelmora;
using namespace pelmora::test;

namespace {

class RecipientBoxesTest : public WindowTest
{
protected:
    void SetUp() override { folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n"); }

    QComboBox *box(int i) const { return child<QComboBox>(tabWidgetName("RecipientBox", i)); }
    QStringList texts() const { return {box(0)->currentText(), box(1)->currentText(), box(2)->currentText()}; }
    // The recipient field of the one request sent.
    QString sentRecipient() const
    {
        EXPECT_EQ(transfer.requests.size(), 1);
        if (transfer.requests.isEmpty())
            return QString();
        const QString data = transfer.requests[0].data;
        return data.section(u'&', 0, 0);
    }

    FakeTransfer transfer;
};

struct PrefixCase
{
    const char *name;
    int tab;           // the box typed into
    const char *entry; // the one phone-book entry
    const char *typed; // a beginning of the entry
    const char *sent;  // the recipient field that goes out
};

class TypedPrefix : public RecipientBoxesTest, public ::testing::WithParamInterface<PrefixCase>
{
};

// A beginning of a stored entry is not completed to the entry: every box
// shows what was typed at every keystroke, and that is what is sent.
TEST_P(TypedPrefix, StaysAsTypedInAllThreeBoxesAndIsSent)
{
    const PrefixCase &c = GetParam();
    folder.write(QStringLiteral("phone.dat"), QByteArray(c.entry) + "\r\n");
    open(&transfer);
    // Shown and focused as a user's box is: Qt attaches a completer only on focus.
    showAndActivate();
    child<QTabWidget>(QStringLiteral("messageTabs"))->setCurrentIndex(c.tab);
    QLineEdit *edit = box(c.tab)->lineEdit();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
    edit->selectAll();
    const QString typed = QString::fromLatin1(c.typed);
    for (qsizetype n = 1; n <= typed.size(); ++n) {
        QTest::keyClick(edit, typed[n - 1].toLatin1());
        const QString shown = typed.left(n);
        EXPECT_EQ(texts(), QStringList({shown, shown, shown})) << "after " << n << " keys";
    }
    EXPECT_FALSE(edit->hasSelectedText());

    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    EXPECT_EQ(sentRecipient(), QString::fromLatin1(c.sent));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TypedPrefix,
    ::testing::Values(PrefixCase{"NumberOnTheMessageTab", 0, "46701234567", "4670123", "N=4670123"},
                      PrefixCase{"NumberOnTheRingtoneTab", 1, "46701234567", "4670", "N=4670"},
                      // Qt's completion ignores case; "an" would become "Anna | ...".
                      PrefixCase{"NameOnThePictureTab", 2, "Anna | 46 70 1234567", "an", "N="}),
    [](const ::testing::TestParamInfo<PrefixCase> &row) { return std::string(row.param.name); });

TEST_F(RecipientBoxesTest, DeletingAndUndoingKeepTheBoxesInStep)
{
    folder.write(QStringLiteral("phone.dat"), "46701234567\r\n");
    open(&transfer);
    QLineEdit *edit = box(1)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("467012"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(texts(), QStringList(3, QStringLiteral("46701")));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), QStringList(3, edit->text()));
}

TEST_F(RecipientBoxesTest, AddingTheFirstEntryKeepsTheTypedRecipient)
{
    open(&transfer);
    QLineEdit *edit = box(0)->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("4670123"));
    ASSERT_EQ(texts(), QStringList(3, QStringLiteral("4670123")));

    QTest::mouseClick(child<QToolButton>(QStringLiteral("ringtoneAddRecipientButton")), Qt::LeftButton);
    auto *dialog = window->findChild<NewRecipientDialog *>(QStringLiteral("newRecipientDialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Bo"));
    dialog->findChild<QLineEdit *>(QStringLiteral("areaCodeEdit"))->setText(QStringLiteral("8"));
    dialog->findChild<QLineEdit *>(QStringLiteral("phoneNumberEdit"))->setText(QStringLiteral("1234567"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("addButton")), Qt::LeftButton);

    // The lists have the entry; the boxes still show and send what was typed.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(box(i)->count(), 1) << i;
        EXPECT_EQ(box(i)->itemText(0), QStringLiteral("Bo |  8 1234567")) << i;
        EXPECT_EQ(box(i)->currentIndex(), -1) << i;
    }
    EXPECT_EQ(texts(), QStringList(3, QStringLiteral("4670123")));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    EXPECT_EQ(sentRecipient(), QStringLiteral("N=4670123"));
}

TEST_F(RecipientBoxesTest, AddingToABookWithEntriesKeepsEveryBoxAsItWas)
{
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 8 1234567\r\n");
    open(&transfer);
    box(2)->lineEdit()->setFocus();
    box(2)->lineEdit()->selectAll();
    QTest::keyClicks(box(2)->lineEdit(), QStringLiteral("0046"));
    box(1)->setCurrentIndex(0);
    window->phoneBook().append(QStringLiteral("Bo | 46 8 7654321"));
    EXPECT_EQ(texts(), QStringList({QStringLiteral("0046"), QStringLiteral("Anna | 46 8 1234567"), QStringLiteral("0046")}));
    EXPECT_EQ(box(1)->currentIndex(), 0);
    EXPECT_EQ(box(2)->count(), 2);
}

} // namespace

namespace {

// Sized for its text, the box is exactly as tall as an editable combo box of
// text: the window's layout is the same whatever the phone book holds.
TEST_F(RecipientBoxesTest, EachBoxIsAsTallAsAComboBoxOfText)
{
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\n");
    open(&transfer);
    QComboBox plain;
    plain.setEditable(true);
    plain.addItem(QStringLiteral("Anna | 46 70 1234567"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box(i)->sizeHint().height(), plain.sizeHint().height()) << i;
}

} // namespace
