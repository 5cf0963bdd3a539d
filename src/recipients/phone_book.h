#pragma once

#include "base/text_file.h"

#include <QAbstractListModel>
#include <QStringList>

namespace pelmora {

inline constexpr auto kPhoneBookFileName = "phone.dat";

// What a phone book file holds, read apart from the model so that any
// thread can read it: the whole text and where each line of it lies.
struct PhoneBookFile
{
    bool read = false;  // false: no file, or one that could not be read
    QString text;
    QList<LineSpan> lines;
    QString unreadFile; // absolute path of a file found but not read
};

// Every line of the file, in order, empty lines included. A file that holds
// more than kMaxDataFileBytes or cannot be read is named in unreadFile.
PhoneBookFile readPhoneBookFile(const QString &path);

// The one phone book behind the three recipient boxes: they share this model,
// so they hold the same entries in the same order by construction. Entries
// are kept as spans of one text rather than a string each, so a book of
// 100,000 entries loads without 100,000 allocations; views ask only for the
// rows they show.
class PhoneBook : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The book becomes what the file holds (readPhoneBookFile); a missing or
    // unreadable file leaves it as it is. A file that could not be read is
    // then never replaced by this book (see save).
    void load(const QString &path) { apply(readPhoneBookFile(path)); }
    void apply(PhoneBookFile file);
    // One line per entry, CR LF, replaced atomically. Refused (false, the file
    // untouched) for a file that load found but could not read, so a book
    // that is empty for that reason never overwrites it.
    bool save(const QString &path) const;

    void append(const QString &entry);
    // Several entries at the end, in one insertion.
    void append(const QStringList &entries);
    bool removeAt(int index);
    int count() const { return int(m_lines.size()); }
    QString entry(int index) const;
    QStringList stringList() const;
    void setStringList(const QStringList &entries);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    bool holds(const QModelIndex &index) const;
    // Appends entry's characters to m_text; where they now lie.
    LineSpan store(const QString &entry);

    // Every entry's characters; an edited entry's new text is added at the
    // end, the old characters stay unused.
    QString m_text;
    QList<LineSpan> m_lines;
    QString m_unreadFile; // found by load but not read
};

// "Name | 1 714 5551234": the form of an entry composed from its parts.
QString composePhoneBookEntry(const QString &name, const QString &countryCode, const QString &area,
                              const QString &phone);

} // namespace pelmora
