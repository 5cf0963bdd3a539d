// The window's first frame shows the message tab alone; the ringtone and
// picture tabs are built once it is out, or at once when something needs
// them, in the state they would have had from the start.
#include "picture/picture_tab.h"
#include "ringtone/ringtone_tab.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace pelmora;
using namespace pelmora::test;

namespace {

class TabsAfterFirstFrame : public WindowTest
{
protected:
    bool ringtoneAndPictureBuilt() const
    {
        return window->findChild<RingtoneTab *>() && window->findChild<PictureTab *>();
    }

    QComboBox *box(const char *name) const { return child<QComboBox>(QString::fromLatin1(name)); }

    FakeTransfer transfer;
};

TEST_F(TabsAfterFirstFrame, AreBuiltOnceTheWindowHasBeenPainted)
{
    folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\n");
    openBeforeFirstFrame(&transfer);
    EXPECT_FALSE(ringtoneAndPictureBuilt());
    auto *tabs = child<QTabWidget>(QStringLiteral("messageTabs"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Ringtone"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Picture"));

    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ringtoneAndPictureBuilt(); }, 5000));
    // Each in its own place in the tab widget, with the operator list read.
    EXPECT_TRUE(tabs->widget(1)->isAncestorOf(window->findChild<RingtoneTab *>()));
    EXPECT_TRUE(tabs->widget(2)->isAncestorOf(window->findChild<PictureTab *>()));
    EXPECT_EQ(window->findChild<PictureTab *>()->operators().operatorCodes,
              QStringList({QString(), QStringLiteral("24001")}));
}

TEST_F(TabsAfterFirstFrame, SwitchingToATabBuildsItFirst)
{
    openBeforeFirstFrame(&transfer);
    auto *tabs = child<QTabWidget>(QStringLiteral("messageTabs"));
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(ringtoneAndPictureBuilt());
    EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(window->findChild<RingtoneTab *>()));
}

// Choosing from one box's list changes that box alone: a box built later
// shows what start-up showed, the first entry, as the others would.
TEST_F(TabsAfterFirstFrame, LaterBoxesStartWhereStartUpLeftTheOthers)
{
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\nBo | 46 8 7654321\r\n");
    openBeforeFirstFrame(&transfer);
    box("messageRecipientBox")->setCurrentIndex(1);
    window->buildAllTabs();
    for (const char *name : {"ringtoneRecipientBox", "pictureRecipientBox"}) {
        EXPECT_EQ(box(name)->currentIndex(), 0) << name;
        EXPECT_EQ(box(name)->currentText(), QStringLiteral("Anna | 46 70 1234567")) << name;
    }
    EXPECT_EQ(box("messageRecipientBox")->currentText(), QStringLiteral("Bo | 46 8 7654321"));
}

// A change that every box takes builds the missing boxes before it is made.
TEST_F(TabsAfterFirstFrame, TypingReachesTheBoxesNotBuiltYet)
{
    openBeforeFirstFrame(&transfer);
    QLineEdit *edit = box("messageRecipientBox")->lineEdit();
    QTest::keyClicks(edit, QStringLiteral("4670"));
    ASSERT_TRUE(ringtoneAndPictureBuilt());
    for (const char *name : {"ringtoneRecipientBox", "pictureRecipientBox"})
        EXPECT_EQ(box(name)->currentText(), QStringLiteral("4670")) << name;
}

} // namespace
