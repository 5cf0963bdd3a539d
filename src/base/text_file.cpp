#include "base/text_file.h"

#include "base/text_codec.h"

#include <QFile>
#include <QSaveFile>

namespace pelmora {

QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

std::optional<QString> readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return codec::decodeTextFile(file.readAll());
}

QStringList readTextFileLines(const QString &path, bool *ok)
{
    const std::optional<QString> text = readTextFile(path);
    if (ok)
        *ok = text.has_value();
    return text ? splitLines(*text) : QStringList();
}

bool writeTextFileAtomically(const QString &path, const QStringList &lines,
                             QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions != QFileDevice::Permissions{} && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace pelmora
