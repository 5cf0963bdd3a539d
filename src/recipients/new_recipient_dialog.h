#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pelmora {

class MainWindow;

// Newrec: composes phone-book entries from a name, a country, an area code
// and a number, and appends them to the shared phone book. It stays open for
// the next entry. Shown application-modal with show().
class NewRecipientDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewRecipientDialog(MainWindow &window);

    // Indexed like the entries of cmbCountry; position 0 is empty.
    const QStringList &countryCodes() const { return m_countryCodes; }

    void addRecipient();
    void closeDialog();

private:
    void loadCountries();

    MainWindow &m_window;
    QStringList m_countryCodes;
    QLineEdit *m_name = nullptr;
    QComboBox *m_country = nullptr;
    QLineEdit *m_area = nullptr;
    QLineEdit *m_phone = nullptr;
};

} // namespace pelmora
