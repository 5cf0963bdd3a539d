/*
 * Keeps the phone book as one text with a span per entry, reads and saves its file, and serves it
 * to views as a one-column list model. readPhoneBookFile touches no model, and apply then swaps
 * its text and spans in under a reset. Appends and edits add characters to the end of the text and
 * record the new span; removals drop spans only, so the text grows until the next load or
 * setStringList.
 */
#include "recipients/phone_book.h"

#include <QFileInfo>

namespace pelmora {

PhoneBookFile readPhoneBookFile(const QString &path)
{
    PhoneBookFile file;
    // A missing file gives read false and no unreadFile, so apply keeps the book and save stays
    // allowed.
    if (!QFileInfo::exists(path))
        return file;
    TextFileContents contents = readTextFileLimited(path, kMaxDataFileBytes);
    if (contents.status == TextFileStatus::Read) {
        file.read = true;
        file.lines = lineSpans(contents.text);
        file.text = std::move(contents.text);
    } else {
        // Stored as an absolute path so save can match any spelling of the same file.
        file.unreadFile = QFileInfo(path).absoluteFilePath();
    }
    return file;
}

void PhoneBook::apply(PhoneBookFile file)
{
    // Replaced even when nothing was read, and emptied by a successful read, which lifts an
    // earlier save refusal.
    m_unreadFile = std::move(file.unreadFile);
    if (!file.read)
        return;
    beginResetModel();
    m_text = std::move(file.text);
    m_lines = std::move(file.lines);
    endResetModel();
}

bool PhoneBook::save(const QString &path) const
{
    // Only the unread file itself is protected; saving the book under another path still works.
    if (!m_unreadFile.isEmpty() && QFileInfo(path).absoluteFilePath() == m_unreadFile)
        return false;
    return writeTextFileAtomically(path, m_text, m_lines);
}

LineSpan PhoneBook::store(const QString &entry)
{
    // The span starts at the current end: with m_text of 30 characters, storing "Ann | 1 2 3"
    // gives start 30, length 11.
    const LineSpan span{m_text.size(), entry.size()};
    m_text += entry;
    return span;
}

void PhoneBook::append(const QString &entry)
{
    append(QStringList{entry});
}

void PhoneBook::append(const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    const int first = count();
    // The rows are announced before any span is added: with 5 entries and 3 new ones, rows 5 to 7
    // are inserted.
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    for (const QString &entry : entries)
        m_lines.append(store(entry));
    endInsertRows();
}

bool PhoneBook::removeAt(int row)
{
    return removeRows(row, 1);
}

QString PhoneBook::entry(int row) const
{
    // A row out of range gives an empty string rather than failing.
    if (row < 0 || row >= count())
        return {};
    const LineSpan &span = m_lines.at(row);
    return m_text.sliced(span.start, span.length);
}

QStringList PhoneBook::stringList() const
{
    QStringList entries;
    entries.reserve(m_lines.size());
    for (const LineSpan &span : m_lines)
        entries.append(m_text.sliced(span.start, span.length));
    return entries;
}

void PhoneBook::setStringList(const QStringList &entries)
{
    beginResetModel();
    m_text.clear();
    m_lines.clear();
    m_lines.reserve(entries.size());
    for (const QString &entry : entries)
        m_lines.append(store(entry));
    endResetModel();
}

int PhoneBook::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

// Views ask about the invalid index too (a box with nothing chosen): no
// entry, and nothing to warn about.
bool PhoneBook::holds(const QModelIndex &index) const
{
    // The model check rejects an index of another model whose row happens to fit this one.
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.column() == 0
           && index.row() < count();
}

QVariant PhoneBook::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return entry(index.row());
}

bool PhoneBook::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!holds(index))
        return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    // Only the row's span moves to the newly stored text; the old characters stay in m_text
    // unused.
    m_lines[index.row()] = store(value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags PhoneBook::flags(const QModelIndex &index) const
{
    // The invalid root index gets only the base flags; every row is editable and never has
    // children.
    if (!index.isValid())
        return QAbstractListModel::flags(index);
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool PhoneBook::removeRows(int row, int rows, const QModelIndex &parent)
{
    // row > count() - rows rejects a range running past the end: with 4 entries, row 3 and rows 2
    // fails since 3 > 2.
    if (parent.isValid() || rows <= 0 || row < 0 || row > count() - rows)
        return false;
    beginRemoveRows({}, row, row + rows - 1);
    // Only the spans are removed; m_text keeps their characters.
    m_lines.remove(row, rows);
    endRemoveRows();
    return true;
}

QString composePhoneBookEntry(const QString &name, const QString &countryCode, const QString &area,
                              const QString &phone)
{
    return name + QStringLiteral(" | ") + countryCode + u' ' + area + u' ' + phone;
}

} // namespace pelmora
