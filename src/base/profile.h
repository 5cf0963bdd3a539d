#pragma once

#include <QString>
#include <QStringList>

namespace pelmora {

// An INI file read and written the way the old profile functions did:
// section and key names match without regard to case, a value is the text
// after "=" with surrounding blanks and one pair of enclosing quotes removed,
// values come back cut to 127 characters, and writing keeps every other line.
class Profile
{
public:
    static constexpr qsizetype kMaxValueLength = 127;

    explicit Profile(QString path);

    const QString &path() const { return m_path; }

    // The default comes back only when the key is absent.
    QString read(const QString &section, const QString &key, const QString &defaultValue) const;
    // Creates the file and the section when missing; replaced atomically.
    bool write(const QString &section, const QString &key, const QString &value) const;

private:
    QStringList lines() const;

    QString m_path;
};

} // namespace pelmora
