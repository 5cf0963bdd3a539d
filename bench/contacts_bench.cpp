// How fast Import contacts reads address books and merges them into the phone
// book, and how fast Export contacts writes it: generated vCard 3.0 and CSV
// files of a large address book (two numbers per contact, about 2.5 MB, near
// the 4 MiB data-file limit), and vCard 2.1 lines built to make a naive
// unfolding quadratic (a million folds or quoted-printable soft breaks).

#include "recipients/contacts_file.h"
#include "recipients/phone_book.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

constexpr int kContacts = 20000;

QString largeVCard()
{
    QString text;
    for (int i = 0; i < kContacts; ++i) {
        text += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person %1\r\nN:%1;Person;;;\r\n"
                               "TEL;TYPE=CELL:+1 555 %2\r\nTEL;TYPE=HOME:+1 556 %2\r\nEND:VCARD\r\n")
                    .arg(i)
                    .arg(i, 7, 10, QLatin1Char('0'));
    }
    return text;
}

QString largeCsv()
{
    QString text = QStringLiteral("First Name,Last Name,Mobile Phone,Home Phone\r\n");
    for (int i = 0; i < kContacts; ++i)
        text += QStringLiteral("\"Person, %1\",Doe,+1 555 %2,+1 556 %2\r\n").arg(i).arg(i, 7, 10, QLatin1Char('0'));
    return text;
}

void importInto(benchmark::State &state, const QString &text)
{
    for (auto _ : state) {
        pelmora::PhoneBook book;
        const pelmora::ContactsRead read = pelmora::parseContacts(text);
        const pelmora::ContactsMerge merge = pelmora::mergeContacts(book, read.contacts);
        if (merge.added != 2 * kContacts) {
            state.SkipWithError("the generated book does not import whole");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kContacts);
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void BM_ImportLargeVCard(benchmark::State &state)
{
    importInto(state, largeVCard());
}
BENCHMARK(BM_ImportLargeVCard)->Unit(benchmark::kMillisecond);

void BM_ImportLargeCsv(benchmark::State &state)
{
    importInto(state, largeCsv());
}
BENCHMARK(BM_ImportLargeCsv)->Unit(benchmark::kMillisecond);

// Importing a file into a book that already holds all of it: every number skipped.
void BM_ReimportLargeVCard(benchmark::State &state)
{
    const QString text = largeVCard();
    pelmora::PhoneBook book;
    pelmora::mergeContacts(book, pelmora::parseContacts(text).contacts);
    for (auto _ : state) {
        const pelmora::ContactsMerge merge = pelmora::mergeContacts(book, pelmora::parseContacts(text).contacts);
        benchmark::DoNotOptimize(merge);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kContacts);
}
BENCHMARK(BM_ReimportLargeVCard)->Unit(benchmark::kMillisecond);

void BM_ExportLargeBook(benchmark::State &state)
{
    QStringList entries;
    for (int i = 0; i < 2 * kContacts; ++i)
        entries << QStringLiteral("Person %1 | 1 555 %2").arg(i).arg(i, 7, 10, QLatin1Char('0'));
    for (auto _ : state)
        benchmark::DoNotOptimize(pelmora::contactsToVCard(entries));
    state.SetItemsProcessed(state.iterations() * entries.size());
}
BENCHMARK(BM_ExportLargeBook)->Unit(benchmark::kMillisecond);

// One card whose FN goes on over a million soft line breaks, and one whose
// name runs over a million folds without a colon: both read in linear time.
void BM_MillionSoftLineBreaks(benchmark::State &state)
{
    const QString text = QStringLiteral("BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE:") + QStringLiteral("=\r\n").repeated(1000000)
        + QStringLiteral("x\r\nEND:VCARD\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(pelmora::parseContacts(text));
}
BENCHMARK(BM_MillionSoftLineBreaks)->Unit(benchmark::kMillisecond);

void BM_MillionFoldsWithoutColon(benchmark::State &state)
{
    const QString text = QStringLiteral("BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE") + QStringLiteral("\r\n =").repeated(1000000)
        + QStringLiteral("\r\nEND:VCARD\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(pelmora::parseContacts(text));
}
BENCHMARK(BM_MillionFoldsWithoutColon)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
