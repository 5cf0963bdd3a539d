/*
 * Reads and writes files by bare name in a temporary folder that is deleted with the object; every
 * name is resolved through file().
 */
#include "support/temp_folder.h"

#include <QFile>
#include <QFileInfo>

namespace pelmora::test {

TempFolder::TempFolder() = default;

QString TempFolder::path() const
{
    return m_dir.path() + u'/';
}

void TempFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(this->file(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TempFolder::read(const QString &name) const
{
    QFile file(this->file(name));
    // A missing or unreadable file reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TempFolder::exists(const QString &name) const
{
    return QFileInfo::exists(file(name));
}

} // namespace pelmora::test
