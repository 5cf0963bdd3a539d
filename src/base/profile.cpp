#include "base/profile.h"

#include "base/text_file.h"

#include <optional>

namespace pelmora {

namespace {

std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool keyMatches(const QString &line, const QString &key, QString *value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    if (line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

} // namespace

Profile::Profile(QString path)
    : m_path(std::move(path))
{
}

QStringList Profile::lines() const
{
    return readTextFileLines(m_path);
}

QString Profile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    bool inSection = false;
    for (const QString &line : lines()) {
        if (const auto name = sectionName(line)) {
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && keyMatches(line, key, &value))
            return value.left(kMaxValueLength);
    }
    return defaultValue.left(kMaxValueLength);
}

bool Profile::write(const QString &section, const QString &key, const QString &value) const
{
    QStringList all = lines();
    const QString entry = key + u'=' + value;

    qsizetype sectionStart = -1;
    qsizetype sectionEnd = all.size();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (const auto name = sectionName(all[i])) {
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (name->compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
        }
    }

    if (sectionStart < 0) {
        all.append(u'[' + section + u']');
        all.append(entry);
    } else {
        bool replaced = false;
        for (qsizetype i = sectionStart + 1; i < sectionEnd; ++i) {
            if (keyMatches(all[i], key, nullptr)) {
                all[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // After the section's last non-blank line, so blank separators stay put.
            qsizetype at = sectionEnd;
            while (at > sectionStart + 1 && all[at - 1].trimmed().isEmpty())
                --at;
            all.insert(at, entry);
        }
    }
    return writeTextFileAtomically(m_path, all);
}

} // namespace pelmora
