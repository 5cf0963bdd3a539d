#pragma once

#include <QStringListModel>

namespace pelmora {

inline constexpr auto kPhoneBookFileName = "phone.dat";

// The one phone book behind the three recipient boxes: they share this model,
// so they hold the same entries in the same order by construction.
class PhoneBook : public QStringListModel
{
    Q_OBJECT

public:
    using QStringListModel::QStringListModel;

    // Every line of the file, in order, empty lines included. A missing file
    // leaves the book empty, and so does one that holds more than
    // kMaxDataFileBytes or cannot be read: such a file is then never
    // replaced by this book (see save).
    void load(const QString &path);
    // One line per entry, CR LF, replaced atomically. Refused (false, the file
    // untouched) for a file that load found but could not read, so a book
    // that is empty for that reason never overwrites it.
    bool save(const QString &path) const;

    void append(const QString &entry);
    bool removeAt(int index);
    int count() const { return rowCount(); }
    QString entry(int index) const;

private:
    QString m_unreadFile; // found by load but not read
};

// "Name | 1 714 5551234": the form of an entry composed from its parts.
QString composePhoneBookEntry(const QString &name, const QString &countryCode, const QString &area,
                              const QString &phone);

} // namespace pelmora
