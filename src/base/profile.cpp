/*
 * Holds an INI file as a list of lines, read once when the object is made, and answers each read
 * by scanning that list: a section header switches the current section, and the first matching key
 * inside it wins. A write edits the list in place, replacing an existing key, adding to the
 * section or adding a new section at the end. It then writes the whole list out and rolls the copy
 * back when the file cannot be replaced.
 */
#include "base/profile.h"

#include "base/text_file.h"

#include <QFileInfo>

namespace pelmora {

namespace {

std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    // Anything after the closing bracket is ignored: "[ Main ] x" names section Main.
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

// The text after "=" exactly as stored, when the line holds the key.
std::optional<QString> storedValueOf(const QString &line, const QString &key)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    if (line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Only the first "=" splits the line, so the value may itself contain "=".
    return line.mid(eq + 1);
}

QString profileText(const QString &stored)
{
    QString v = stored.trimmed();
    // Only one matching pair is removed: "x" in double quotes becomes x, while a double quote
    // closed by a single one stays as it is.
    if (v.size() >= 2 && ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

Profile::Profile(QString path)
    : m_path(std::move(path))
{
    const TextFileContents contents = readTextFileLimited(m_path, kMaxDataFileBytes);
    if (contents.status == TextFileStatus::Read)
        m_lines = splitLines(contents.text);
    else
        m_refused = contents.status == TextFileStatus::TooLarge || QFileInfo::exists(m_path);
}

std::optional<QString> Profile::storedValue(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (const QString &line : m_lines) {
        // A repeated section header is entered again, so a key in a later copy is still found when
        // the earlier copies lack it.
        if (const auto name = sectionName(line)) {
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        if (auto value = storedValueOf(line, key))
            return value;
    }
    return std::nullopt;
}

QString Profile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const std::optional<QString> stored = storedValue(section, key);
    // The cut applies to the default too, after the quotes are removed.
    return (stored ? profileText(*stored) : defaultValue).left(kMaxValueLength);
}

bool Profile::isSwitchedOn(const QString &section, const QString &key) const
{
    return storedValue(section, key) == u"1";
}

void Profile::applyValue(const ProfileValue &value) const
{
    const QString entry = value.key + u'=' + value.value;

    qsizetype sectionStart = -1;
    qsizetype sectionEnd = m_lines.size();
    // Only the first section with the name is edited; sectionEnd stops at the next header, or at
    // the end of the file.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const auto name = sectionName(m_lines[i])) {
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (name->compare(value.section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
        }
    }

    if (sectionStart < 0) {
        m_lines.append(u'[' + value.section + u']');
        m_lines.append(entry);
        return;
    }
    for (qsizetype i = sectionStart + 1; i < sectionEnd; ++i) {
        if (storedValueOf(m_lines[i], value.key)) {
            m_lines[i] = entry;
            return;
        }
    }
    // After the section's last non-blank line, so blank separators stay put.
    qsizetype at = sectionEnd;
    // Example: with lines [A], k=1, a blank line and [B], sectionEnd is 3, at backs up to 2, and
    // the entry goes in before the blank line.
    while (at > sectionStart + 1 && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, entry);
}

bool Profile::write(const QString &section, const QString &key, const QString &value) const
{
    return write(QList<ProfileValue>{{section, key, value}});
}

bool Profile::write(const QList<ProfileValue> &values) const
{
    if (m_refused)
        return false;
    const QStringList before = m_lines;
    for (const ProfileValue &value : values)
        applyValue(value);
    if (writeTextFileAtomically(m_path, m_lines))
        return true;
    // The file keeps what it held, and so does the copy.
    m_lines = before;
    return false;
}

} // namespace pelmora
