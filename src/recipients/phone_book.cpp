#include "recipients/phone_book.h"

#include "base/text_file.h"

#include <QFileInfo>

namespace pelmora {

void PhoneBook::load(const QString &path)
{
    m_unreadFile.clear();
    if (!QFileInfo::exists(path))
        return;
    const TextFileContents contents = readTextFileLimited(path, kMaxDataFileBytes);
    if (contents.status == TextFileStatus::Read)
        setStringList(splitLines(contents.text));
    else
        m_unreadFile = QFileInfo(path).absoluteFilePath();
}

bool PhoneBook::save(const QString &path) const
{
    if (!m_unreadFile.isEmpty() && QFileInfo(path).absoluteFilePath() == m_unreadFile)
        return false;
    return writeTextFileAtomically(path, stringList());
}

void PhoneBook::append(const QString &entry)
{
    const int row = rowCount();
    insertRows(row, 1);
    setData(index(row), entry);
}

bool PhoneBook::removeAt(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    return removeRows(row, 1);
}

QString PhoneBook::entry(int row) const
{
    return data(index(row), Qt::DisplayRole).toString();
}

QString composePhoneBookEntry(const QString &name, const QString &countryCode, const QString &area,
                              const QString &phone)
{
    return name + QStringLiteral(" | ") + countryCode + u' ' + area + u' ' + phone;
}

} // namespace pelmora
