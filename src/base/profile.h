#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelmora {

struct ProfileValue
{
    QString section;
    QString key;
    QString value;
};

// An INI file read and written the way the old profile functions did:
// section and key names match without regard to case, a value is the text
// after "=" with surrounding blanks and one pair of enclosing quotes removed,
// values come back cut to 127 characters, and writing keeps every other line.
//
// The file is read once, when the object is made (at most kMaxDataFileBytes);
// every read answers from that copy and every write updates it and replaces
// the file whole, so a profile costs one read however many keys are asked.
class Profile
{
public:
    static constexpr qsizetype kMaxValueLength = 127;

    explicit Profile(QString path);

    const QString &path() const { return m_path; }

    // The file exists but was not read: larger than kMaxDataFileBytes, or
    // unreadable. Its keys read as absent and writes leave it alone.
    bool isRefused() const { return m_refused; }

    // The default comes back only when the key is absent.
    QString read(const QString &section, const QString &key, const QString &defaultValue) const;
    // A switch is on only when its value is exactly "1" as stored: "1 ",
    // " 1", "\"1\"" or "true" leave it off.
    bool isSwitchedOn(const QString &section, const QString &key) const;

    // Creates the file and the section when missing; replaced atomically.
    bool write(const QString &section, const QString &key, const QString &value) const;
    // Several values in their order, in one replacement of the file: it holds
    // all of them or none.
    bool write(const QList<ProfileValue> &values) const;

private:
    std::optional<QString> storedValue(const QString &section, const QString &key) const;
    void applyValue(const ProfileValue &value) const;

    QString m_path;
    // The file as the last read or write left it; writes are const to their
    // callers, who hold a profile as a view of the file.
    mutable QStringList m_lines;
    bool m_refused = false;
};

} // namespace pelmora
