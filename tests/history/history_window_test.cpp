/*
 * Exercises HistoryWindow and historyCsv over a HistoryStore on a temporary file, and the History
 * window reached from the main window while a GatewayProcess logs the requests. HistoryWindowTest
 * seeds three entries and gives the window a RecordingPrompter that answers questions and file
 * dialogs from prepared lists. column() reads the rows the table shows, so searches and filters
 * appear in it. HistoryFromTheWindow sends once through the main window, then uses Edit and Send
 * again from the history and compares the two logged requests.
 */
#include "account/account_file.h"
#include "history/history_model.h"
#include "history/history_window.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// The entry is placed at 08:minute UTC on a fixed day. Sent gives code "01" and the sent status;
// any other outcome gets code "99" and the PIN refusal. Every entry is replied, with balance "12".
HistoryEntry entryOf(SendKind kind, const QString &name, const QString &number, const QString &text,
                     TransmissionOutcome outcome, int minute)
{
    HistoryEntry entry;
    entry.time = QDateTime(QDate(2024, 5, 17), QTime(8, minute), Qt::UTC);
    entry.message.kind = kind;
    entry.message.recipientName = name;
    entry.message.recipientNumber = number;
    entry.message.text = text;
    entry.result.kind = messageKindOf(kind);
    entry.result.outcome = outcome;
    entry.result.status = outcome == TransmissionOutcome::Sent ? QStringLiteral(" Message sent to phone")
                                                               : QStringLiteral(" Invalid Username or PIN");
    entry.result.replied = true;
    entry.result.replyCode = outcome == TransmissionOutcome::Sent ? QStringLiteral("01") : QStringLiteral("99");
    entry.result.balance = QStringLiteral("12");
    return entry;
}

// The History window over a history of three hand-made entries.
class HistoryWindowTest : public ::testing::Test
{
protected:
    // Appended at minutes 1, 2 and 3, so Bertil is newest and first; the middle entry has no name
    // and a text starting with "=", used by the export test.
    HistoryWindowTest()
    {
        store.append(entryOf(SendKind::Text, QStringLiteral("Anna"), QStringLiteral("46701234567"),
                             QStringLiteral("Dinner at 8?"), TransmissionOutcome::Sent, 1));
        store.append(entryOf(SendKind::Flash, QString(), QStringLiteral("46709999999"), QStringLiteral("=1+1 urgent"),
                             TransmissionOutcome::Refused, 2));
        store.append(entryOf(SendKind::Text, QStringLiteral("Bertil"), QStringLiteral("46705555555"),
                             QStringLiteral("Lunch, \"today\""), TransmissionOutcome::Sent, 3));
        window = std::make_unique<HistoryWindow>(store, prompter);
    }

    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; a miss returns nullptr.
    template <typename T>
    T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Reads display text through the view's model, so only rows passing the current search and
    // filters are counted.
    QStringList column(int column) const
    {
        QStringList values;
        const QAbstractItemModel *model = window->table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, column).data().toString();
        return values;
    }

    TempFolder folder;
    HistoryStore store{folder.file(QString::fromLatin1(kHistoryFileName))};
    RecordingPrompter prompter;
    std::unique_ptr<HistoryWindow> window;
};

TEST_F(HistoryWindowTest, ListsTheNewestFirstAndSelectsIt)
{
    // Without a name the recipient shows the bare number; otherwise it shows "name (number)".
    EXPECT_EQ(column(HistoryModel::RecipientColumn),
              QStringList({QStringLiteral("Bertil (46705555555)"), QStringLiteral("46709999999"),
                           QStringLiteral("Anna (46701234567)")}));
    EXPECT_EQ(column(HistoryModel::KindColumn),
              QStringList({QStringLiteral("Text"), QStringLiteral("Flash"), QStringLiteral("Text")}));
    EXPECT_EQ(column(HistoryModel::OutcomeColumn),
              QStringList({QStringLiteral("Sent"), QStringLiteral("Refused"), QStringLiteral("Sent")}));
    // The stored status begins with a space, which the status column drops.
    EXPECT_EQ(column(HistoryModel::StatusColumn).value(1), QStringLiteral("Invalid Username or PIN"));
    ASSERT_TRUE(window->selectedEntry());
    EXPECT_EQ(window->selectedEntry()->message.recipientName, QStringLiteral("Bertil"));
}

TEST_F(HistoryWindowTest, SearchesByRecipientOrTextAndFiltersByKindAndOutcome)
{
    auto *search = child<QLineEdit>("historySearchEdit");
    // Search ignores case and matches name, number or text: "anna" finds Anna, "9999" the number,
    // "LUNCH" the text.
    search->setText(QStringLiteral("anna"));
    EXPECT_EQ(column(HistoryModel::MessageColumn), QStringList{QStringLiteral("Dinner at 8?")});
    search->setText(QStringLiteral("9999"));
    EXPECT_EQ(column(HistoryModel::MessageColumn), QStringList{QStringLiteral("=1+1 urgent")});
    search->setText(QStringLiteral("LUNCH"));
    EXPECT_EQ(column(HistoryModel::MessageColumn), QStringList{QStringLiteral("Lunch, \"today\"")});
    search->clear();

    auto *kind = child<QComboBox>("historyKindFilter");
    kind->setCurrentIndex(kind->findText(QStringLiteral("Flash")));
    EXPECT_EQ(column(HistoryModel::RecipientColumn), QStringList{QStringLiteral("46709999999")});
    kind->setCurrentIndex(0);
    auto *outcome = child<QComboBox>("historyOutcomeFilter");
    outcome->setCurrentIndex(outcome->findText(QStringLiteral("Sent")));
    EXPECT_EQ(column(HistoryModel::MessageColumn).size(), 2);
    // No seeded entry is NoResponse, so the list is empty and Send again has no selection to act
    // on.
    outcome->setCurrentIndex(outcome->findText(QStringLiteral("No response")));
    EXPECT_TRUE(column(HistoryModel::MessageColumn).isEmpty());
    EXPECT_FALSE(child<QPushButton>("historySendAgainButton")->isEnabled());
}

TEST_F(HistoryWindowTest, DeleteAsksFirst)
{
    // The first answer is No, so the question is asked once and nothing is deleted.
    prompter.answers = {MessageAnswer::No};
    QTest::mouseClick(child<QPushButton>("historyDeleteButton"), Qt::LeftButton);
    EXPECT_EQ(store.entries().size(), 3);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QString::fromLatin1(kDeleteEntryQuestion));

    // The Delete key of the table does the same.
    prompter.answers = {MessageAnswer::Yes};
    // The key only reaches the table when the window is active and the table has focus; Yes
    // deletes the selected newest entry, Bertil, leaving the flash entry on top.
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->table()->setFocus();
    QTest::keyClick(window->table(), Qt::Key_Delete);
    const QList<HistoryEntry> left = store.entries();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].message.recipientNumber, QStringLiteral("46709999999"));
    EXPECT_EQ(column(HistoryModel::RecipientColumn).size(), 2);
}

TEST_F(HistoryWindowTest, ExportsTheEntriesShownAsCsv)
{
    const QString path = folder.file(QStringLiteral("out.csv"));
    // The prompter returns this path for the save dialog, and with the kind filter on Flash only
    // the one shown entry is written.
    prompter.saveFiles = {path};
    child<QComboBox>("historyKindFilter")->setCurrentIndex(
        child<QComboBox>("historyKindFilter")->findText(QStringLiteral("Flash")));
    QTest::mouseClick(child<QPushButton>("historyExportButton"), Qt::LeftButton);
    // Lines end in CR LF, so splitting on LF leaves a CR on each line and an empty last part.
    const QList<QByteArray> lines = folder.read(QStringLiteral("out.csv")).split('\n');
    ASSERT_EQ(lines.size(), 3); // header, one row, nothing after the last CR LF
    EXPECT_TRUE(lines[0].startsWith("\"time\",\"kind\",\"recipient_name\",\"recipient_number\",\"text\""));
    // A text a spreadsheet would take for a formula is kept as text.
    EXPECT_EQ(lines[1],
              "\"2024-05-17T08:02:00.000Z\",\"flash\",\"\",\"46709999999\",\"'=1+1 urgent\",\"\",\"\",\"\","
              "\"refused\",\"Invalid Username or PIN\",\"99\",\"12\",\"\"\r");
}

TEST(HistoryCsv, QuotesAsTheStandardSays)
{
    // The comma in the name stays inside quotes, the quotes in the text are doubled and its
    // newline is kept within the field.
    HistoryEntry entry = entryOf(SendKind::Text, QStringLiteral("Smith, John"), QStringLiteral("4670"),
                                 QStringLiteral("Say \"hi\"\nnow"), TransmissionOutcome::Sent, 5);
    entry.result.balance = QStringLiteral("-1");
    const QByteArray csv = historyCsv({entry});
    EXPECT_TRUE(csv.contains("\"Smith, John\",\"4670\",\"Say \"\"hi\"\"\nnow\"")) << csv.toStdString();
    // A negative number is no formula.
    EXPECT_TRUE(csv.contains(",\"-1\",")) << csv.toStdString();
    EXPECT_TRUE(csv.endsWith("\r\n"));
}

TEST_F(HistoryWindowTest, EveryControlHasANameAndTakesTheFocusByKeyboard)
{
    window->show();
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)
            || qobject_cast<QTableView *>(widget) || qobject_cast<QPushButton *>(widget)) {
            // Children of a combo box, such as its list view, belong to the box and are skipped.
            if (widget->parentWidget() && qobject_cast<QComboBox *>(widget->parentWidget()))
                continue;
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
            EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus) << widget->objectName().toStdString();
        }
    }
    // Tab goes round every control of the window.
    QStringList reached;
    // Follows nextInFocusChain from the table until it returns to the table; the cap of 100 steps
    // ends the loop if the chain never closes.
    QWidget *start = window->table();
    QWidget *at = start;
    do {
        reached << at->objectName();
        at = at->nextInFocusChain();
    } while (at != start && reached.size() < 100);
    for (const char *name : {"historySearchEdit", "historyKindFilter", "historyOutcomeFilter", "historyTable",
                             "historySendAgainButton", "historyEditButton", "historyDeleteButton",
                             "historyExportButton", "historyCloseButton"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name;
}

// Through the main window: File > History..., Edit and Send again.
class HistoryFromTheWindow : public WindowTest
{
protected:
    // Points the main window at the gateway, then writes the account, a two-entry phone book and
    // an operator list into the folder before open() reads them.
    void prepare(const GatewayProcess &gateway)
    {
        ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
        pointAt(gateway);
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"),
                                                  QStringLiteral("1234")));
        folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\nBertil | 46 70 5555555\r\n");
        folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\nTele2,24007\r\n");
        open();
    }

    // Triggers the File menu action and finds the window it opens by its object name.
    HistoryWindow *openHistory()
    {
        window->findChild<QAction *>(QStringLiteral("historyAction"))->trigger();
        auto *history = window->findChild<HistoryWindow *>(QStringLiteral("historyWindow"));
        EXPECT_NE(history, nullptr);
        return history;
    }
};

TEST_F(HistoryFromTheWindow, EditPutsATextBackAndSendAgainSendsItThroughTheTab)
{
    GatewayProcess gateway;
    prepare(gateway);
    // The first send goes to Bertil as flash with a text; the tab is then cleared and reset, so
    // Edit must bring back text, flash and recipient from the entry.
    child<QComboBox>(QStringLiteral("messageRecipientBox"))->setCurrentIndex(1); // Bertil
    child<QCheckBox>(QStringLiteral("flashCheckBox"))->setChecked(true);
    child<QPlainTextEdit>(QStringLiteral("messageEdit"))->setPlainText(QStringLiteral("First & only"));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendMessageButton")), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());

    child<QPlainTextEdit>(QStringLiteral("messageEdit"))->clear();
    child<QCheckBox>(QStringLiteral("flashCheckBox"))->setChecked(false);
    child<QComboBox>(QStringLiteral("messageRecipientBox"))->setCurrentIndex(0);
    HistoryWindow *history = openHistory();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    ASSERT_TRUE(history->selectedEntry());
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("historyEditButton")), Qt::LeftButton);
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("messageEdit"))->toPlainText(), QStringLiteral("First & only"));
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("flashCheckBox"))->isChecked());
    EXPECT_EQ(child<QComboBox>(QStringLiteral("messageRecipientBox"))->currentText(),
              QStringLiteral("Bertil | 46 70 5555555"));
    // Only the first send has reached the gateway.
    EXPECT_EQ(gateway.log().size(), 1); // Edit sends nothing

    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("historySendAgainButton")), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 2);
    // The second request must match the first in each listed field, and the history then holds
    // both sends.
    for (const char *key : {"kind", "recipient", "text", "sender", "m"})
        EXPECT_EQ(log[1].value(QLatin1String(key)), log[0].value(QLatin1String(key))) << key;
    // The history window shows the new entry at the top.
    EXPECT_EQ(history->table()->model()->rowCount(), 2);
}

TEST_F(HistoryFromTheWindow, SendAgainOfAnOperatorLogoSendsTheSamePicture)
{
    GatewayProcess gateway;
    prepare(gateway);
    // The logo is read from a fixture file; the send button only enables once the picture has
    // loaded, hence the wait.
    prompter.files = {QStringLiteral(PELMORA_FIXTURES_DIR "/picture/slope.nol")};
    QTest::mouseClick(child<QPushButton>(QStringLiteral("choosePictureButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(QStringLiteral("sendPictureButton"))->isEnabled(); },
                                5000));
    child<QComboBox>(QStringLiteral("operatorBox"))->setCurrentIndex(2);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendPictureButton")), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());

    // Another picture and kind in the tab meanwhile.
    prompter.files = {QStringLiteral(PELMORA_FIXTURES_DIR "/picture/diagonals_80x14.gif")};
    QTest::mouseClick(child<QPushButton>(QStringLiteral("choosePictureButton")), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>(QStringLiteral("groupGraphicOption")), Qt::LeftButton);

    HistoryWindow *history = openHistory();
    ASSERT_NE(history, nullptr);
    // Send again must send the recorded logo, not the picture and kind now in the tab, so both
    // logged requests match in kind, recipient, operator codes, rows and m.
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("historySendAgainButton")), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    const QList<QJsonObject> log = gateway.log();
    ASSERT_EQ(log.size(), 2);
    for (const char *key : {"kind", "recipient", "mcc", "mnc", "rows", "m"})
        EXPECT_EQ(log[1].value(QLatin1String(key)), log[0].value(QLatin1String(key))) << key;
}

} // namespace
