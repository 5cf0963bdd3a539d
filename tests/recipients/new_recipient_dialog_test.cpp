/*
 * Drives the New recipient dialog through the main window fixture. A click on a tab's
 * add-recipient button opens it, fill sets its four inputs by object name, and add presses Add.
 * The tests check the controls and country list, the message and focus of each refusal, and that
 * accepted entries reach all three recipient boxes and, on window close, phone.dat. They also
 * cover what Close does to the boxes' selection. The control helpers look the dialog up again on
 * each call, so they need it to be open.
 */
#include "recipients/new_recipient_dialog.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace pelmora;
using namespace pelmora::test;

namespace {

class NewRecipientTest : public WindowTest
{
protected:
    void shipCountries()
    {
        // Copies the shipped country.dat into the folder the window reads. Without it the dialog
        // offers only the heading entry.
        QFile shipped(QStringLiteral(PELMORA_SOURCE_DIR "/data/country.dat"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        folder.write(QStringLiteral("country.dat"), shipped.readAll());
    }
    // Found by object name under the window on each call; null when no dialog is open.
    NewRecipientDialog *dialog() const { return window->findChild<NewRecipientDialog *>(QStringLiteral("newRecipientDialog")); }
    NewRecipientDialog *openNewRecipient(int tab = 0)
    {
        // tabWidgetName picks which tab's add button is clicked. The dialog must exist right after
        // the click returns.
        QTest::mouseClick(child<QToolButton>(tabWidgetName("AddRecipientButton", tab)), Qt::LeftButton);
        NewRecipientDialog *shown = dialog();
        EXPECT_NE(shown, nullptr);
        return shown;
    }
    template <typename T>
    T *control(const char *name) const
    {
        T *found = dialog()->findChild<T *>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because googletest's ASSERT cannot be used in a function that
        // returns a value. A missing control fails the test and yields null.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    QComboBox *recipients(int i) const { return child<QComboBox>(tabWidgetName("RecipientBox", i)); }
    QStringList items(int i) const
    {
        QStringList list;
        for (int row = 0; row < recipients(i)->count(); ++row)
            list << recipients(i)->itemText(row);
        return list;
    }
    // Sets name, country row, area and phone in that order; nothing is checked until Add is
    // pressed.
    void fill(const char *name, int country, const char *area, const char *phone)
    {
        box("nameEdit")->setText(QString::fromLatin1(name));
        control<QComboBox>("countryBox")->setCurrentIndex(country);
        box("areaCodeEdit")->setText(QString::fromLatin1(area));
        box("phoneNumberEdit")->setText(QString::fromLatin1(phone));
    }
    void add() { QTest::mouseClick(control<QPushButton>("addButton"), Qt::LeftButton); }

    FakeTransfer transfer;
};

TEST_F(NewRecipientTest, ControlsAndCountryList)
{
    shipCountries();
    open(&transfer);
    NewRecipientDialog *d = openNewRecipient(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("New recipient"));
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(d->isVisible());
    const std::pair<const char *, const char *> labels[] = {
        {"nameLabel", "Name:"}, {"countryLabel", "Country"}, {"areaCodeLabel", "Area code"}, {"phoneNumberLabel", "Phone number:"}};
    for (const auto &[name, caption] : labels)
        EXPECT_EQ(control<QLabel>(name)->text(), QString::fromLatin1(caption)) << name;
    const std::pair<const char *, const char *> buttons[] = {{"addButton", "Add"}, {"closeButton", "Close"}, {"clearButton", "Clear"}};
    for (const auto &[name, caption] : buttons) {
        EXPECT_EQ(control<QPushButton>(name)->text(), QString::fromLatin1(caption)) << name;
        EXPECT_FALSE(control<QPushButton>(name)->accessibleName().isEmpty()) << name;
    }
    EXPECT_EQ(box("nameEdit")->accessibleName(), QStringLiteral("Name:"));

    auto *country = control<QComboBox>("countryBox");
    // The shipped file gives 21 countries plus the heading row, and the dialog starts on row 1,
    // not on the heading.
    ASSERT_EQ(country->count(), 22);
    EXPECT_EQ(country->itemText(0), QStringLiteral("Choose country..."));
    EXPECT_EQ(country->itemText(15), QStringLiteral("Korea, Republic of"));
    EXPECT_EQ(country->currentIndex(), 1);
    EXPECT_EQ(d->countryCodes().size(), 22);
    EXPECT_EQ(d->countryCodes()[0], QString());
    EXPECT_EQ(d->countryCodes()[19], QStringLiteral("46"));

    // One at a time.
    QTest::mouseClick(child<QToolButton>(QStringLiteral("pictureAddRecipientButton")), Qt::LeftButton);
    // A second add-button click, here on another tab, leaves one dialog rather than opening a
    // second.
    EXPECT_EQ(window->findChildren<NewRecipientDialog *>().size(), 1);

    // "Clear" does nothing.
    fill("Ann", 19, "8", "1234567");
    QTest::mouseClick(control<QPushButton>("clearButton"), Qt::LeftButton);
    EXPECT_EQ(box("nameEdit")->text(), QStringLiteral("Ann"));
    EXPECT_EQ(box("areaCodeEdit")->text(), QStringLiteral("8"));
    EXPECT_EQ(country->currentIndex(), 19);
}

TEST_F(NewRecipientTest, MissingCountryFileStillOffersTheFirstEntry)
{
    open(&transfer);
    // No shipCountries call, so the folder has no country.dat.
    ASSERT_NE(openNewRecipient(), nullptr);
    auto *country = control<QComboBox>("countryBox");
    ASSERT_EQ(country->count(), 1);
    EXPECT_EQ(country->itemText(0), QStringLiteral("Choose country..."));
    EXPECT_EQ(country->currentIndex(), 0);
    fill("Ann", 0, "8", "1234567");
    add();
    // prompter.messages records every message the window showed; empty means Add accepted the
    // entry without a word.
    EXPECT_TRUE(prompter.messages.isEmpty());
    // With only the heading row no length rule applies, and the empty code leaves two blanks after
    // the bar.
    EXPECT_EQ(items(0), QStringList{QStringLiteral("Ann |  8 1234567")});
}

struct RefusalCase
{
    const char *name;
    const char *recipient;
    int country;
    const char *area;
    const char *phone;
    MessageIcon icon;
    const char *title;
    const char *text;
    // Object name of the input that must hold focus after the refusal.
    const char *focus;
};

class Refusals : public NewRecipientTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// Each refusal shows exactly one message, moves focus to the input at fault, adds nothing to the
// first tab's box and leaves the typed phone number in place.
TEST_P(Refusals, MessageFocusAndNothingAdded)
{
    const RefusalCase &c = GetParam();
    shipCountries();
    open(&transfer);
    NewRecipientDialog *d = openNewRecipient();
    ASSERT_NE(d, nullptr);
    fill(c.recipient, c.country, c.area, c.phone);
    add();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].icon, c.icon);
    EXPECT_EQ(prompter.messages[0].title, QString::fromLatin1(c.title));
    EXPECT_EQ(prompter.messages[0].text, QString::fromLatin1(c.text));
    EXPECT_EQ(d->focusWidget(), box(c.focus));
    EXPECT_EQ(recipients(0)->count(), 0);
    EXPECT_EQ(box("phoneNumberEdit")->text(), QString::fromLatin1(c.phone));
}

// A missing name is the one critical message, with its own title. The digit-rule refusals show the
// program's name as title and the texts checkDigitRules returns.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"NoName", "", 1, "714", "5551234", MessageIcon::Critical, "Name?", "You must enter a name!",
                    "nameEdit"},
        RefusalCase{"Area3", "Ann", 1, "7145", "5551234", MessageIcon::None, "Pelmora",
                    "Area code should be 3 digits!", "areaCodeEdit"},
        RefusalCase{"Phone7", "Ann", 1, "714", "55512345", MessageIcon::None, "Pelmora",
                    "Phone number should be 7 digits!", "phoneNumberEdit"},
        RefusalCase{"Area1", "Ann", 19, "08", "1234567", MessageIcon::None, "Pelmora",
                    "Area code should be 1 digit!", "areaCodeEdit"}),
    [](const ::testing::TestParamInfo<RefusalCase> &row) { return std::string(row.param.name); });

TEST_F(NewRecipientTest, EntriesReachAllThreeBoxesAndThePhoneBookFile)
{
    shipCountries();
    open(&transfer);
    NewRecipientDialog *d = openNewRecipient();
    ASSERT_NE(d, nullptr);
    fill("Ann Lee", 1, "0714", "555123");
    add();
    EXPECT_TRUE(prompter.messages.isEmpty());
    // After an accepted Add, name and phone are cleared and focus returns to the name. Country and
    // area stay for the next entry, and "0714" stays as typed although the stored entry drops its
    // zero.
    EXPECT_EQ(box("nameEdit")->text(), QString());
    EXPECT_EQ(box("phoneNumberEdit")->text(), QString());
    EXPECT_EQ(box("areaCodeEdit")->text(), QStringLiteral("0714"));
    EXPECT_EQ(control<QComboBox>("countryBox")->currentIndex(), 1);
    EXPECT_EQ(d->focusWidget(), box("nameEdit"));

    box("nameEdit")->setText(QStringLiteral("Bo"));
    control<QComboBox>("countryBox")->setCurrentIndex(19);
    box("areaCodeEdit")->setText(QStringLiteral("8"));
    box("phoneNumberEdit")->setText(QStringLiteral("1234567"));
    add();
    const QStringList expected = {QStringLiteral("Ann Lee | 1 714 555123"), QStringLiteral("Bo | 46 8 1234567")};
    // Both entries appear in all three tabs' boxes in the order added, and Add leaves the dialog
    // open.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items(i), expected) << i;
    EXPECT_TRUE(d->isVisible());

    // The QPointer turns null only once the dialog object is deleted, so the wait checks that
    // Close destroys it rather than hiding it. The wait allows for deferred deletion.
    QPointer<NewRecipientDialog> guard(d);
    QTest::mouseClick(control<QPushButton>("closeButton"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    window->close();
    // The entries reach phone.dat only when the window closes, each line ending in CR LF.
    EXPECT_EQ(folder.read(QStringLiteral("phone.dat")), QByteArray("Ann Lee | 1 714 555123\r\nBo | 46 8 1234567\r\n"));
}

TEST_F(NewRecipientTest, CloseSelectsTheFirstEntryWhereNothingIsSelected)
{
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 8 1234567\r\nBo | 1 714 5551234\r\n");
    open(&transfer);
    for (int i = 0; i < 3; ++i)
        recipients(i)->setCurrentIndex(-1);
    recipients(0)->setEditText(QStringLiteral("4670000"));
    ASSERT_NE(openNewRecipient(), nullptr);
    // Close makes each box select its first entry and show it, replacing the typed number.
    QTest::mouseClick(control<QPushButton>("closeButton"), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recipients(i)->currentIndex(), 0) << i;
        EXPECT_EQ(recipients(i)->currentText(), QStringLiteral("Anna | 46 8 1234567")) << i;
    }
}

TEST_F(NewRecipientTest, CloseReplacesTextTypedOverAnEntry)
{
    folder.write(QStringLiteral("phone.dat"), "Anna | 46 8 1234567\r\nBo | 1 714 5551234\r\n");
    open(&transfer);
    recipients(0)->setCurrentIndex(1);
    // Row 1 (Bo) is chosen in box 0, then its text is typed over. After Close every box shows the
    // first entry, not Bo.
    recipients(0)->setEditText(QStringLiteral("4670000"));
    ASSERT_NE(openNewRecipient(), nullptr);
    QTest::mouseClick(control<QPushButton>("closeButton"), Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(recipients(i)->currentText(), QStringLiteral("Anna | 46 8 1234567")) << i;
}

} // namespace
