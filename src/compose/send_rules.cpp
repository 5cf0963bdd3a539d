#include "compose/send_rules.h"

#include "recipients/phone_book.h"
#include "service/request_builder.h"

namespace pelmora {

std::optional<Recipient> recipientFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return Recipient{phoneBookNameOf(text), recipientNumberOf(text)};
}

QString phoneBookNameOf(const QString &entry)
{
    const qsizetype bar = entry.indexOf(u'|');
    if (bar < 0)
        return {};
    return entry.left(bar).trimmed();
}

std::optional<QString> phoneBookEntryNamed(const PhoneBook &book, const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (int row = 0; row < book.count(); ++row) {
        const QString entry = book.entry(row);
        if (entry.contains(u'|') && phoneBookNameOf(entry).compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

int countedMessageLength(QStringView text)
{
    qsizetype breaks = 0;
    for (const QChar c : text) {
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            ++breaks;
    }
    return static_cast<int>(text.size() + breaks);
}

} // namespace pelmora
