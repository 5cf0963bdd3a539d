/*
 * Wraps one QTemporaryDir, removed when the object is destroyed, and resolves each file name by
 * appending it to path(), so callers pass bare names like "phone.dat".
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace pelmora::test {

// A throwaway appFolder; path() ends in "/".
class TempFolder
{
public:
    TempFolder();
    QString path() const;
    QString file(const QString &name) const { return path() + name; }
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;
    bool exists(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace pelmora::test
