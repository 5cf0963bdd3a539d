/*
 * Checks the main window just after start-up: captions of tabs, menus and buttons, accessible
 * names, settings read from the files in the program's folder, and which optional libraries are in
 * memory. Most tests open the window on a FakeTransfer. The library tests instead start a
 * GatewayProcess, open the window against it, send one message, and read /proc/self/maps before
 * and after to see what that send loaded. The Placeholders rows tie the account's user id to the
 * first-run marker, the sign-up page and a single-shot timer.
 */
#include "picture/picture_tab.h"
#include "account/account_file.h"
#include "history/history_store.h"
#include "service/http_transfer.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace pelmora;
using namespace pelmora::test;

namespace {

class StartUp : public WindowTest
{
protected:
    // A window with an account and one phone book entry, sending to gateway.
    void openAgainst(GatewayProcess &gateway)
    {
        pointAt(gateway);
        // A failed ASSERT inside a helper returns only from the helper, which is why callers wrap
        // these helpers in ASSERT_NO_FATAL_FAILURE so the test stops as well.
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"),
                                                  QStringLiteral("1234")));
        // Written before open, so the window starts with an account and one recipient.
        folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\n");
        open();
        window->show();
    }

    void sendText(const QString &text)
    {
        child<QPlainTextEdit>(QStringLiteral("messageEdit"))->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
        // Status texts carry a leading space, as " Idle" does in the caption test.
        ASSERT_TRUE(waitForStatus(QStringLiteral(" Message sent to phone")));
    }
};

// On Linux /proc/self/maps lists every file mapped into the process, so a loaded shared library
// shows there by path. The search is a plain substring, so "libQt6Network" matches whatever
// version suffix the file has. If the file cannot be opened the EXPECT fails and the empty read
// reports false.
bool isMapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains(library);
}

TEST_F(StartUp, WindowCaptionTabsMenusAndStatus)
{
    FakeTransfer transfer;
    MainWindow &w = open(&transfer);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pelmora 2.01"));
    EXPECT_EQ(w.height(), 437);
    // The idle status also starts with a space.
    EXPECT_EQ(w.status(), QStringLiteral(" Idle"));
    EXPECT_EQ(w.transmission().appVersion(), QStringLiteral("2.01"));

    auto *tabs = child<QTabWidget>(QStringLiteral("messageTabs"));
    // The tab order used throughout the tests: 0 message, 1 ringtone, 2 picture.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Instant Message"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Ringtone"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Picture"));

    // Object names with the expected captions; "&" marks the mnemonic letter. A failing comparison
    // prints the object name.
    const std::pair<const char *, const char *> items[] = {
        {"buyMessagesAction", "Buy &Messages"}, {"checkBalanceAction", "Check &Balance"}, {"settingsAction", "&Settings"},
        {"updateAction", "&Update Pelmora"}, {"exitAction", "&Exit"}, {"cutAction", "Cu&t"}, {"copyAction", "&Copy"},
        {"pasteAction", "&Paste"}, {"ringtoneLibraryAction", "&Ringtone Library"}, {"pictureLibraryAction", "&Picture Library"},
        {"helpAction", "&Help"}, {"aboutAction", "&About Pelmora"}};
    for (const auto &[name, caption] : items) {
        auto *action = child<QAction>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(caption)) << name;
    }
    EXPECT_FALSE(child<QAction>(QStringLiteral("updateAction"))->isEnabled());
    EXPECT_EQ(child<QAction>(QStringLiteral("cutAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(child<QAction>(QStringLiteral("copyAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(child<QAction>(QStringLiteral("pasteAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    QStringList menus;
    for (QAction *menu : w.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, QStringList({QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Library"),
                                  QStringLiteral("&Help")}));

    const std::pair<const char *, const char *> frames[] = {
        {"sendMessageButton", "Send Instant Message Now"}, {"sendRingtoneButton", "Send Ringtone Now"},
        {"sendPictureButton", "Send Picture Now"}, {"messageCancelButton", "Cancel"}, {"ringtoneCancelButton", "Cancel"},
        {"pictureCancelButton", "Cancel"}, {"messageBuyButton", "Buy Messages"}, {"pictureBuyButton", "Buy Messages"},
        {"ringtoneHelpButton", "Help"}, {"clearMessageButton", "Clear Message"}, {"convertRingtoneButton", "OK"}, {"clearRingtoneButton", "CLEAR"},
        {"openRingtoneButton", "Open File"}, {"ringtoneLibraryButton", "Ringtone Library"}, {"choosePictureButton", "Choose Picture"},
        {"pictureLibraryButton", "Picture Library"}, {"pictureTextButton", "Add/Edit text"}, {"operatorLogoOption", "Operator Logo"},
        {"groupGraphicOption", "Caller Group Graphic"}, {"pictureMessageOption", "Picture Message"}, {"flashCheckBox", "Send as flash"}};
    // Every listed control must exist, show its caption and carry a non-empty accessible name.
    for (const auto &[name, caption] : frames) {
        auto *button = child<QAbstractButton>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << name;
        EXPECT_FALSE(button->accessibleName().isEmpty()) << name;
    }
    // With no transmission running, the cancel buttons of all three tabs are disabled.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(child<QAbstractButton>(tabWidgetName("CancelButton", i))->isEnabled());
    // All three recipient hints show the same example number.
    for (const char *hint : {"messageRecipientHint", "ringtoneRecipientHint", "pictureRecipientHint"})
        EXPECT_EQ(child<QLabel>(QString::fromLatin1(hint))->text(), QStringLiteral("(example:17145551234)")) << hint;
}

// The window shows without the sound libraries: Qt Multimedia (and with it
// the sound server's client) is loaded only once a ringtone could be played.
TEST_F(StartUp, TheWindowLoadsNoSoundLibrary)
{
    open();
    window->show();
    // Lets queued start-up work run, so a library loaded right after showing would still be
    // caught.
    QCoreApplication::processEvents();
    EXPECT_FALSE(isMapped("libQt6Multimedia")) << "Qt Multimedia is loaded";
    EXPECT_FALSE(isMapped("libpulse")) << "the sound server's client is loaded";
    EXPECT_FALSE(isMapped("libpelmora_sound")) << "the sound module is loaded";
}

// Nor Qt Network (with the TLS and proxy libraries it brings): the network
// module is loaded at the first request, and it is what carries it.
TEST_F(StartUp, QtNetworkIsLoadedWithTheFirstRequestWhichTheNetworkModuleCarries)
{
    GatewayProcess gateway;
    // The gateway's output is printed if it fails to start.
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    ASSERT_NO_FATAL_FAILURE(openAgainst(gateway));
    QCoreApplication::processEvents();
    // Before any send, neither Qt Network nor the network module is in memory.
    EXPECT_FALSE(isMapped("libQt6Network")) << "Qt Network is loaded";
    EXPECT_FALSE(isMapped("libpelmora_network")) << "the network module is loaded";

    ASSERT_NO_FATAL_FAILURE(sendText(QStringLiteral("Through the module")));
    EXPECT_TRUE(isMapped("libQt6Network"));
    EXPECT_TRUE(isMapped("libpelmora_network"));
    // Exactly one request reached the gateway, carrying the message text.
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].value(QStringLiteral("text")).toString(), QStringLiteral("Through the module"));
    ASSERT_TRUE(waitIdle());
    // What talks to the service stops before it.
    window.reset();
}

// Nor Qt SQL: the history module, which carries it, is loaded when the
// history is first opened (made ready after the first frame, or written at
// the first send).
TEST_F(StartUp, QtSqlIsLoadedWithTheHistoryWhichTheHistoryModuleCarries)
{
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
    ASSERT_NO_FATAL_FAILURE(openAgainst(gateway));
    // Before the first frame, which starts making the history ready.
    EXPECT_FALSE(isMapped("libQt6Sql")) << "Qt SQL is loaded";
    EXPECT_FALSE(isMapped("libpelmora_history")) << "the history module is loaded";

    ASSERT_NO_FATAL_FAILURE(sendText(QStringLiteral("Into the history")));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isMapped("libQt6Sql"));
    EXPECT_TRUE(isMapped("libpelmora_history"));
    // The history file is read back in the test after the send finished; it must hold that one
    // message.
    const QList<HistoryEntry> entries = HistoryStore(folder.file(QString::fromLatin1(kHistoryFileName))).entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].message.text, QStringLiteral("Into the history"));
    // What talks to the service stops before it.
    window.reset();
}

TEST_F(StartUp, EveryControlCarriesAnAccessibleName)
{
    FakeTransfer transfer;
    MainWindow &w = open(&transfer);
    // findChildren returns every descendant. Unnamed objects and those with the "qt_" prefix Qt
    // gives its internal widgets are skipped. Buttons and combo boxes are matched with
    // qobject_cast, and the two text box kinds by class name through inherits.
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
            || widget->inherits("QPlainTextEdit") || widget->inherits("QLineEdit")) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
    }
}

TEST_F(StartUp, WithoutAnyFileTheDefaultsApply)
{
    FakeTransfer transfer;
    MainWindow &w = open(&transfer);
    // With no settings file the program folder is the test folder, the proxy port is "80" and the
    // sender is ten zeros, with no user id, no marker and no proxy.
    EXPECT_EQ(w.settings().appFolder, folder.path());
    EXPECT_EQ(w.settings().proxyPort, QStringLiteral("80"));
    EXPECT_EQ(w.settings().sender, QStringLiteral("0000000000"));
    EXPECT_EQ(w.settings().userId, QString());
    EXPECT_EQ(w.settings().firstRunMarker, QString());
    EXPECT_FALSE(transfer.usesProxy());
    EXPECT_EQ(child<QComboBox>(QStringLiteral("messageRecipientBox"))->count(), 0);
    auto *network = child<QComboBox>(QStringLiteral("operatorBox"));
    // The operator combo keeps a prompt as item 0, and operatorCodes keeps an empty code at the
    // same index, so combo and code indexes line up.
    ASSERT_EQ(network->count(), 1);
    EXPECT_EQ(network->itemText(0), QStringLiteral("Choose operator..."));
    EXPECT_EQ(w.pictureTab()->operators().operatorCodes, QStringList{QString()});
    EXPECT_TRUE(desktop.openedUrls.isEmpty());
    // No page opens and the first-run timer stays stopped.
    EXPECT_FALSE(w.findChild<QTimer *>(QStringLiteral("firstRunTimer"))->isActive());
}

TEST_F(StartUp, ProxySettingIsAppliedToTheTransferControl)
{
    folder.write(QStringLiteral("pelmora.ini"), "[TCP]\r\nProxy=1\r\nProxyAdress=\r\nProxyPort=3128\r\n");
    FakeTransfer transfer;
    open(&transfer);
    EXPECT_TRUE(transfer.usesProxy());
    // An empty address with port 3128 gives ":3128": address and port are joined with a colon even
    // when the address is empty.
    EXPECT_EQ(transfer.proxy(), QStringLiteral(":3128"));
}

TEST_F(StartUp, OperatorListFillsTheComboAndCodes)
{
    // Three lines give four items, the prompt plus one per line. Quoted names keep their commas,
    // and the unquoted " Tele2 " and " 24007 " come out trimmed.
    folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\n  Tele2 , 24007 \r\n\"AT&T, US\",310410\r\n");
    FakeTransfer transfer;
    MainWindow &w = open(&transfer);
    auto *network = child<QComboBox>(QStringLiteral("operatorBox"));
    ASSERT_EQ(network->count(), 4);
    EXPECT_EQ(network->itemText(1), QStringLiteral("Telia, Sweden"));
    EXPECT_EQ(network->itemText(2), QStringLiteral("Tele2"));
    // Loading the list leaves the prompt selected.
    EXPECT_EQ(network->currentIndex(), 0);
    EXPECT_EQ(w.pictureTab()->operators().operatorCodes, QStringList({QString(), QStringLiteral("24001"), QStringLiteral("24007"),
                                            QStringLiteral("310410")}));
}

struct PlaceholderCase
{
    const char *userId;
    const char *marker;
    bool signUp;
};

class Placeholders : public WindowTest, public ::testing::WithParamInterface<PlaceholderCase>
{
};

TEST_P(Placeholders, MarkerSignUpPageAndFirstRunTimer)
{
    const PlaceholderCase &c = GetParam();
    // Only the user id changes between rows; the PIN is always "pin".
    ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QString::fromUtf8(c.userId),
                                              QStringLiteral("pin")));
    folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n");
    FakeTransfer transfer;
    MainWindow &w = open(&transfer);
    EXPECT_EQ(w.settings().firstRunMarker, QString::fromUtf8(c.marker));
    if (c.signUp) {
        ASSERT_EQ(desktop.openedUrls.size(), 1);
        // The sign-up address carries the account's user id and PIN and the version.
        EXPECT_EQ(desktop.openedUrls[0].toString(QUrl::FullyEncoded),
                  QStringLiteral("http://sms.example/signup.asp?UType=New&AssetNum=PLMR02&UID=username&PWD=pin&Ver=2.01"));
    } else {
        EXPECT_TRUE(desktop.openedUrls.isEmpty());
    }
    auto *firstRunTimer = w.findChild<QTimer *>(QStringLiteral("firstRunTimer"));
    ASSERT_NE(firstRunTimer, nullptr);
    // The timer runs exactly when a marker was set: "User" and "Pelm" start it, and the empty
    // marker does not.
    EXPECT_EQ(firstRunTimer->isActive(), QString::fromUtf8(c.marker) != QString());
    EXPECT_TRUE(firstRunTimer->isSingleShot());
}

// Only the "username" row opens the sign-up page, and the "anna" row gets no marker at all.
INSTANTIATE_TEST_SUITE_P(Users, Placeholders,
                         ::testing::Values(PlaceholderCase{"username", "User", true},
                                           PlaceholderCase{"dadivorovoz", "Pelm", false},
                                           PlaceholderCase{"anna", "", false}));

} // namespace
