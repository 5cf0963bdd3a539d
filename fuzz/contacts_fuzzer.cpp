// vCard and CSV contacts as Import contacts reads them: any file is read or
// refused without a crash, every entry it adds is one line with its number
// part after " | ", and the book exported and imported again gains nothing.

#include "fuzz_support.h"

#include "base/recipient_number.h"
#include "base/text_codec.h"
#include "recipients/contacts_file.h"
#include "recipients/phone_book.h"

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ContactsRead read = parseContacts(codec::decodeTextFile(fuzz::bytesOf(data, size)));
    if (!read.ok()) {
        FUZZ_CHECK(read.contacts.isEmpty());
        return 0;
    }

    PhoneBook book;
    const ContactsMerge merge = mergeContacts(book, read.contacts);
    qsizetype numbers = 0;
    for (const Contact &contact : read.contacts)
        numbers += contact.phones.size();
    FUZZ_CHECK(merge.added >= 0 && merge.skipped >= 0 && merge.added + merge.skipped == numbers);
    FUZZ_CHECK(book.count() == merge.added);
    for (const QString &entry : book.stringList()) {
        FUZZ_CHECK(!entry.contains(u'\r') && !entry.contains(u'\n'));
        // The sending rule finds the number where the import put it.
        const qsizetype bar = entry.indexOf(u'|');
        FUZZ_CHECK(bar > 0 && entry.indexOf(u'|', bar + 1) < 0);
        const QString digits = recipientNumberOf(entry);
        FUZZ_CHECK(!digits.isEmpty() && normalizedNumber(digits) == digits);
    }

    const QStringList lines = contactsToVCard(book.stringList());
    for (const QString &line : lines)
        FUZZ_CHECK(line.toUtf8().size() <= 75);
    const ContactsRead again = parseVCard(lines.join(QStringLiteral("\r\n")));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.contacts.size() == book.count());
    const QStringList before = book.stringList();
    const ContactsMerge roundTrip = mergeContacts(book, again.contacts);
    FUZZ_CHECK(roundTrip.added == 0);
    FUZZ_CHECK(book.stringList() == before);
    return 0;
}
