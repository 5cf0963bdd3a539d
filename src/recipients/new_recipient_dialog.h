#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pelmora {

class PhoneBook;
class Prompter;

// Composes phone-book entries from a name, a country, an area code
// and a number, and appends them to the shared phone book. It stays open for
// the next entry. Shown application-modal with show().
class NewRecipientDialog : public QDialog
{
    Q_OBJECT

public:
    NewRecipientDialog(PhoneBook &phoneBook, Prompter &prompter, const QString &countryFile,
                       QWidget *parent = nullptr);

    // Indexed like the entries of the country box; position 0 is empty.
    const QStringList &countryCodes() const { return m_countryCodes; }

    void addRecipient();
    void closeDialog();

signals:
    // "Close" was pressed; the dialog closes right after.
    void closing();

private:
    void loadCountries(const QString &countryFile);

    PhoneBook &m_phoneBook;
    Prompter &m_prompter;
    QStringList m_countryCodes;
    QLineEdit *m_name = nullptr;
    QComboBox *m_country = nullptr;
    QLineEdit *m_area = nullptr;
    QLineEdit *m_phone = nullptr;
};

} // namespace pelmora
