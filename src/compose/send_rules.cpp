/*
 * Turns the text of a recipient box into recipients and measures a message against its limit.
 * recipientsFromText has recipientEntries split the text at the separator, looking in the phone
 * book so that an entry whose own text holds the separator is not cut apart. It then reads each
 * entry through recipientFromText into a name and a number. phoneBookNameOf and
 * phoneBookEntryNamed read the "Name | number" form of phone-book entries, and
 * countedMessageLength counts each line break twice.
 */
#include "compose/send_rules.h"

#include "recipients/phone_book.h"
#include "service/request_builder.h"

#include <QStringList>

namespace pelmora {

std::optional<Recipient> recipientFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The name is the text before "|", empty for a number typed in; the number part comes from
    // recipientNumberOf.
    return Recipient{phoneBookNameOf(text), recipientNumberOf(text)};
}

namespace {

// Where the entry that starts at from ends: after a phone-book entry that holds
// the separator when one stands there whole, else at the next separator.
qsizetype entryEnd(QStringView text, qsizetype from, const QStringList &entriesWithSeparator)
{
    // Entries are tried in phone-book order, and the first one that stands at from with only
    // blanks after it up to a separator or the end is kept whole. With the entry "A;B | 1" and the
    // text "A;B | 1; C", it returns from + 7 instead of stopping at the first ";".
    for (const QString &entry : entriesWithSeparator) {
        if (!text.sliced(from).startsWith(entry))
            continue;
        qsizetype next = from + entry.size();
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        if (next == text.size() || text.at(next) == kRecipientSeparator)
            return from + entry.size();
    }
    const qsizetype separator = text.indexOf(kRecipientSeparator, from);
    return separator < 0 ? text.size() : separator;
}

} // namespace

QStringList recipientEntries(const QString &text, const PhoneBook &book)
{
    // A text without the separator is returned untrimmed, so it is read exactly as
    // recipientFromText reads it.
    if (!text.contains(kRecipientSeparator))
        return text.isEmpty() ? QStringList() : QStringList{text};
    QStringList entriesWithSeparator;
    for (int row = 0; row < book.count(); ++row) {
        const QString entry = book.entry(row).trimmed();
        if (entry.contains(kRecipientSeparator))
            entriesWithSeparator << entry;
    }
    QStringList entries;
    qsizetype from = 0;
    // A trailing separator moves from to text.size(); one more pass finds an empty piece, skips
    // it, and then finds no separator and stops.
    while (from <= text.size()) {
        while (from < text.size() && text.at(from).isSpace())
            ++from;
        const qsizetype end = entryEnd(text, from, entriesWithSeparator);
        const QString entry = text.sliced(from, end - from).trimmed();
        if (!entry.isEmpty())
            entries << entry;
        const qsizetype separator = text.indexOf(kRecipientSeparator, end);
        if (separator < 0)
            break;
        from = separator + 1;
    }
    return entries;
}

QList<Recipient> recipientsFromText(const QString &text, const PhoneBook &book)
{
    QList<Recipient> recipients;
    for (const QString &entry : recipientEntries(text, book))
        recipients << *recipientFromText(entry);
    return recipients;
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
        // For example, "a\nb" counts 4: three characters plus one for the break.
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            ++breaks;
    }
    return static_cast<int>(text.size() + breaks);
}

} // namespace pelmora
