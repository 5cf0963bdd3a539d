/*
 * Builds the New recipient dialog: labelled name, country, area and number fields with Add, Clear
 * and Close buttons, and fills the country box from the country file. Add checks the typed texts,
 * appends one composed entry to the shared phone book and clears name and number for the next one.
 * Close emits closing, then closes the dialog, which deletes itself.
 */
#include "recipients/new_recipient_dialog.h"

#include "recipients/phone_book.h"
#include "base/prompter.h"
#include "recipients/country_list.h"
#include "recipients/recipient_frame.h"
#include "base/window_placement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmora {

namespace {

// The label's accessible name is its text, which the constructor then reuses as the accessible
// name of the field it labels.
QLabel *makeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    return label;
}

QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    // With auto-default off, Return in a field triggers only the button made default below, not
    // whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

NewRecipientDialog::NewRecipientDialog(PhoneBook &phoneBook, Prompter &prompter, const QString &countryFile,
                                       QWidget *parent)
    : QDialog(parent)
    , m_phoneBook(phoneBook)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("newRecipientDialog"));
    setWindowTitle(tr("New recipient"));
    setWindowModality(Qt::ApplicationModal);
    // Closing destroys the dialog, so anything holding a pointer to it must allow for it
    // vanishing.
    setAttribute(Qt::WA_DeleteOnClose);

    QLabel *label6 = makeLabel("nameLabel", tr("Name:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_name->setAccessibleName(label6->text());
    label6->setBuddy(m_name);
    QLabel *label3 = makeLabel("countryLabel", tr("Country"), this);
    m_country = new QComboBox(this);
    m_country->setObjectName(QStringLiteral("countryBox"));
    m_country->setAccessibleName(label3->text());
    label3->setBuddy(m_country);
    QLabel *label4 = makeLabel("areaCodeLabel", tr("Area code"), this);
    m_area = new QLineEdit(this);
    m_area->setObjectName(QStringLiteral("areaCodeEdit"));
    m_area->setAccessibleName(label4->text());
    label4->setBuddy(m_area);
    QLabel *label5 = makeLabel("phoneNumberLabel", tr("Phone number:"), this);
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(QStringLiteral("phoneNumberEdit"));
    m_phone->setAccessibleName(label5->text());
    label5->setBuddy(m_phone);

    QPushButton *add = makeButton("addButton", tr("Add"), this);
    QPushButton *close = makeButton("closeButton", tr("Close"), this);
    // "Clear" has no action of its own.
    makeButton("clearButton", tr("Clear"), this);
    add->setDefault(true);
    connect(add, &QPushButton::clicked, this, &NewRecipientDialog::addRecipient);
    connect(close, &QPushButton::clicked, this, &NewRecipientDialog::closeDialog);

    auto *fields = new QGridLayout;
    fields->addWidget(label6, 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(label3, 1, 0);
    fields->addWidget(m_country, 1, 1);
    fields->addWidget(label4, 2, 0);
    fields->addWidget(m_area, 2, 1);
    fields->addWidget(label5, 3, 0);
    fields->addWidget(m_phone, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    // Clear is not kept in a local, so it is found again by its object name to sit between Add and
    // Close.
    buttons->addWidget(findChild<QPushButton *>(QStringLiteral("clearButton")));
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Countries load last because loadCountries sizes and centres the dialog, which needs the
    // finished layout.
    loadCountries(countryFile);
}

void NewRecipientDialog::loadCountries(const QString &countryFile)
{
    const CountryList list = loadCountryList(countryFile);
    m_country->addItems(list.names);
    // The codes are stored beside the box items so addRecipient can map the current index to a
    // code; both come from one CountryList and so stay aligned.
    m_countryCodes = list.countryCodes;
    // Entry 1 is the first country of the file; without a file there is none.
    m_country->setCurrentIndex(m_country->count() > 1 ? 1 : 0);
    adjustSize();
    centreOnScreen(this);
}

void NewRecipientDialog::addRecipient()
{
    Prompter &prompter = m_prompter;
    // Only an empty text counts as no name here; newRecipientEntry trims the name afterwards.
    if (m_name->text().isEmpty()) {
        prompter.message(this, MessageIcon::Critical, tr("Name?"), tr("You must enter a name!"));
        m_name->setFocus();
        return;
    }
    const int country = m_country->currentIndex();
    // On a failed rule nothing is appended; the message shows the rule's text and focus goes to
    // the field it names.
    if (const auto problem = checkDigitRules(country, m_area->text(), m_phone->text())) {
        prompter.message(this, MessageIcon::None, QString::fromLatin1(kAppTitle), problem->text);
        (problem->field == RecipientField::Area ? m_area : m_phone)->setFocus();
        return;
    }
    // The bounds check covers index -1 of an empty box, which gives an empty code.
    const QString code = country >= 0 && country < m_countryCodes.size() ? m_countryCodes[country] : QString();
    // The three recipient boxes share the phone book, so all of them get it.
    m_phoneBook.append(newRecipientEntry(m_name->text(), code, m_area->text(), m_phone->text()));
    // The country and area code are kept, so several numbers of one area can be entered in a row.
    m_name->clear();
    m_phone->clear();
    m_name->setFocus();
}

void NewRecipientDialog::closeDialog()
{
    // Listeners get closing while the dialog still exists; close() then hides it and, by
    // WA_DeleteOnClose, deletes it.
    emit closing();
    close();
}

} // namespace pelmora
