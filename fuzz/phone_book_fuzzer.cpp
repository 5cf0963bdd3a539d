// phone.dat as the recipient boxes load it: any file loads, and a book saved
// by the program loads back entry for entry.

#include "fuzz_support.h"

#include "recipients/phone_book.h"

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzz::writeScratchFile(QString::fromLatin1(kPhoneBookFileName), fuzz::bytesOf(data, size));
    PhoneBook book;
    book.load(path);
    for (int i = 0; i < book.count(); ++i) {
        const QString entry = book.entry(i);
        FUZZ_CHECK(!entry.contains(u'\r') && !entry.contains(u'\n'));
    }

    const QString savedPath = fuzz::scratchFolder() + QStringLiteral("/saved.dat");
    FUZZ_CHECK(book.save(savedPath));
    PhoneBook again;
    again.load(savedPath);
    FUZZ_CHECK(again.stringList() == book.stringList());
    return 0;
}
