/*
 * Tests the contacts import and export chain. readContactsFile or the parse functions turn a file
 * or a text into a ContactsRead. mergeContacts then adds its contacts to a PhoneBook as "name |
 * digits" entries. contactsToVCard and writeContactsVCard turn book entries back into cards.
 * Parameterised suites check each file dialect against the book it should give, each refused text
 * against its problem and line, and contactEntry against its expected entry. A round-trip test
 * ties export and import together: merging a book's own export back into it must change nothing.
 */
#include "base/text_file.h"
#include "recipients/contacts_file.h"
#include "recipients/phone_book.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Joins the fixture folder and a file name. PELMORA_FIXTURES_DIR must expand to a string literal,
// because it is joined to "/contacts/" by literal concatenation.
QString contactsFixture(const char *name)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/contacts/") + QLatin1String(name);
}

QStringList utf8List(const std::vector<const char *> &texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// ---------------------------------------------------------------- one file per dialect

struct FixtureCase
{
    const char *name;
    const char *file;
    std::vector<const char *> entries; // the book after importing into an empty one
    // How many numbers the first merge into an empty book skips: repeats within the file and
    // numbers without a digit.
    int skipped;
};

// Hook that googletest looks up, so a failing case is printed by its name instead of its raw
// bytes.
void PrintTo(const FixtureCase &c, std::ostream *os)
{
    *os << c.name;
}

class ContactsFixture : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(ContactsFixture, BecomesTheseEntries)
{
    const FixtureCase &c = GetParam();
    const ContactsRead read = readContactsFile(contactsFixture(c.file));
    // Stops on a refused read and prints the problem as its number with the line it was found on.
    // Merging the empty contact list would only hide the reason.
    ASSERT_TRUE(read.ok()) << int(read.problem) << " at line " << read.line;
    PhoneBook book;
    // Merging into an empty book leaves the book's list exactly the entries the file yields, in
    // file order.
    const ContactsMerge merge = mergeContacts(book, read.contacts);
    EXPECT_EQ(book.stringList(), utf8List(c.entries));
    EXPECT_EQ(merge.added, int(c.entries.size()));
    EXPECT_EQ(merge.skipped, c.skipped);

    // A second import of the same file adds nothing and skips every number.
    const ContactsMerge again = mergeContacts(book, read.contacts);
    EXPECT_EQ(again.added, 0);
    // Every number handled the first time, whether added or skipped, counts as skipped now. For
    // example, vcard_3_0 adds 4 and skips 2, so the second merge skips 6.
    EXPECT_EQ(again.skipped, merge.added + merge.skipped);
    EXPECT_EQ(book.count(), int(c.entries.size()));
}

// The lambda names each instantiated test after its case name, so names must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dialects, ContactsFixture, ::testing::Values(
    // N without FN as "Given Family"; QUOTED-PRINTABLE in UTF-8 and Latin-1; a
    // folded TEL; a base64 photo with its blank line; a soft line break in FN.
    FixtureCase{"vcard_2_1", "vcard21_quoted_printable.vcf",
                {"J\u00fcrgen M\u00fcller | 491715550123", "J\u00fcrgen M\u00fcller | 0305550199",
                 "Fran\u00e7ois Dupont | 33155550123", "\u00c9lodie Marchand | 0655550142"},
                0},
    // Escaped "," ";" and "\n" in FN, grouped TELs, a quoted TYPE list, a
    // number twice in one card, N with ORG beside it, a folded TEL, a card
    // without TEL and a TEL without a digit. LF line ends.
    FixtureCase{"vcard_3_0", "vcard30.vcf",
                {"Smith, Anna | 17145551234", "Smith, Anna | 7145550100",
                 "Bj;\u00f6rk Gu\u00f0mundsd\u00f3ttir | 3545550123", "Se\u00e1n O'Brien | 353875550199"},
                2},
    // tel: URIs with their parameters left out, a sip: URI that is no number.
    FixtureCase{"vcard_4_0", "vcard40_tel_uri.vcf",
                {"Zo\u00eb Chen | 15555550100", "Zo\u00eb Chen | 15555550111", "Chidi Okafor | 23415550142"},
                1},
    // UTF-8 with a byte-order mark; "Name", else "Given Name" "Family Name";
    // " ::: " between two numbers of one field; a quoted field with "" in it.
    FixtureCase{"google_csv", "google.csv",
                {"Ana Souza | 5511955550101", "Ana Souza | 551155550102", "Ana Souza | 551155550103",
                 "Kenji Tanaka | 09055550104", "Lee, Min-jun | 821055550105"},
                0},
    // Windows-1252, semicolons, every field quoted, a line break and a ";"
    // inside quotes; a company for a contact without a name.
    FixtureCase{"outlook_csv", "outlook.csv",
                {"Maria Jos\u00e9 Garc\u00eda | 34915550123", "Maria Jos\u00e9 Garc\u00eda | 34655550124",
                 "Fabrikam; Ltd | 4255550150"},
                0}),
    [](const ::testing::TestParamInfo<FixtureCase> &row) { return std::string(row.param.name); });

// A card left open refuses the whole file. The message names the line where the open card began,
// then gives the path after CR LF.
TEST(ContactsFile, ADamagedFileIsRefusedWhole)
{
    const ContactsRead read = readContactsFile(contactsFixture("damaged.vcf"));
    EXPECT_EQ(read.problem, ContactsProblem::CardNotClosed);
    EXPECT_EQ(read.line, 6);
    EXPECT_TRUE(read.contacts.isEmpty());
    EXPECT_EQ(contactsProblemText(read, QStringLiteral("/x/damaged.vcf")),
              QStringLiteral("The file is damaged: the contact card that begins on line 6 has no end. "
                             "The phone book is unchanged.\r\n/x/damaged.vcf"));
}

// ---------------------------------------------------------------- refused texts

struct RefusedCase
{
    const char *name;
    const char *text;
    ContactsProblem problem;
    int line;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedContacts : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedContacts, AreRefusedWithTheirReason)
{
    const RefusedCase &c = GetParam();
    // parseContacts gets the raw text and must tell vCard from CSV itself. In these cases line is
    // 0 when the problem concerns the file as a whole rather than one place in it.
    const ContactsRead read = parseContacts(QString::fromUtf8(c.text));
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.line, c.line);
    EXPECT_TRUE(read.contacts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Texts, RefusedContacts, ::testing::Values(
    RefusedCase{"empty", "", ContactsProblem::NotContacts, 0},
    RefusedCase{"blank_lines", "\r\n  \r\n", ContactsProblem::NotContacts, 0},
    RefusedCase{"one_column", "hello world\nsecond line\n", ContactsProblem::NotContacts, 0},
    RefusedCase{"binary", "\x89PNG\r\n\x1a\n\0\0,\0;", ContactsProblem::NotContacts, 0},
    RefusedCase{"csv_without_phone_column", "Name,E-mail\nAna,ana@example.com\n", ContactsProblem::NoPhoneColumn, 0},
    RefusedCase{"csv_without_name_column", "Phone 1 - Type,Phone 1 - Value\nMobile,555\n", ContactsProblem::NoNameColumn,
                0},
    RefusedCase{"csv_quote_not_closed", "Name,Phone\nAna,555\n\"Bo,5\n55\n", ContactsProblem::QuoteNotClosed, 3},
    RefusedCase{"vcard_end_without_begin", "BEGIN:VCARD\nFN:A\nEND:VCARD\nEND:VCARD\n", ContactsProblem::LineOutsideCard,
                4},
    RefusedCase{"vcard_line_between_cards", "BEGIN:VCARD\nFN:A\nEND:VCARD\nFN:B\nBEGIN:VCARD\nEND:VCARD\n",
                ContactsProblem::LineOutsideCard, 4},
    RefusedCase{"vcard_inner_card_not_closed", "BEGIN:VCARD\nAGENT:\nBEGIN:VCARD\nFN:A\nEND:VCARD\n",
                ContactsProblem::CardNotClosed, 1}),
    [](const ::testing::TestParamInfo<RefusedCase> &row) { return std::string(row.param.name); });

// A file one byte over kMaxDataFileBytes gives TooLarge, although its 'a' bytes would otherwise be
// NotContacts. So size is judged before any parsing, and a file that cannot be opened gives
// Unreadable.
TEST(ContactsFile, AFileTooLargeOrMissingIsRefusedUnread)
{
    TempFolder folder;
    folder.write(QStringLiteral("huge.vcf"), QByteArray(kMaxDataFileBytes + 1, 'a'));
    EXPECT_EQ(readContactsFile(folder.file(QStringLiteral("huge.vcf"))).problem, ContactsProblem::TooLarge);
    EXPECT_EQ(readContactsFile(folder.file(QStringLiteral("missing.vcf"))).problem, ContactsProblem::Unreadable);
}

// ---------------------------------------------------------------- reading details

TEST(ContactsFile, AnInnerCardIsNoContactOfItsOwn)
{
    // The card after AGENT: is nested. Its FN and TEL belong to no contact, while TEL:222 after
    // its END still belongs to the outer card, so exactly one contact results.
    const ContactsRead read = parseVCard(QStringLiteral(
        "BEGIN:VCARD\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Assistant\r\nTEL:111\r\nEND:VCARD\r\nTEL:222\r\n"
        "END:VCARD\r\n"));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.contacts.size(), 1);
    EXPECT_EQ(read.contacts[0], (Contact{QStringLiteral("Boss"), {QStringLiteral("222")}}));
}

// RFC 6350, 3.2 takes the blank of a fold away with the line break; vCard
// 2.1 folds at white space and keeps it. Each card by its own version.
TEST(ContactsFile, AFoldKeepsItsBlankInVCard21Only)
{
    // Each card's VERSION picks the unfolding rule. The 2.1 card keeps the continuation's blank
    // ("Jean Dupont") and the 3.0 card drops it ("JeanDupont"). The 4.0 continuation starts with
    // two blanks and unfolding removes one, leaving "Ann Lee".
    const ContactsRead read = parseVCard(QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Jean\r\n Dupont\r\nTEL:1\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jean\r\n Dupont\r\nTEL:2\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\n  Lee\r\nTEL:3\r\nEND:VCARD\r\n"));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.contacts.size(), 3);
    EXPECT_EQ(read.contacts[0].name, QStringLiteral("Jean Dupont"));
    EXPECT_EQ(read.contacts[1].name, QStringLiteral("JeanDupont"));
    EXPECT_EQ(read.contacts[2].name, QStringLiteral("Ann Lee"));
}

TEST(ContactsFile, ParametersInQuotesMayHoldColonsAndSemicolons)
{
    // The quoted ALTID and TYPE values contain ':' and ';', so a property's value must start at
    // the first colon outside quotes. The TEL value keeps its blanks as written.
    const ContactsRead read = parseVCard(
        QStringLiteral("BEGIN:VCARD\nVERSION:4.0\nFN;ALTID=\"a:b;c\":Ann\nTEL;TYPE=\"x:y\":+44 20 7946 0000\nEND:VCARD\n"));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.contacts.size(), 1);
    EXPECT_EQ(read.contacts[0], (Contact{QStringLiteral("Ann"), {QStringLiteral("+44 20 7946 0000")}}));
}

TEST(ContactsFile, ASemicolonSeparatedHeaderWinsOverCommasInItsNames)
{
    // The header holds both ';' and ','. Taking ';' as the separator keeps "Notes, misc" as one
    // column and the quoted "Doe, Jane" as one name.
    const ContactsRead read =
        parseContactsCsv(QStringLiteral("Name;Phone;Notes, misc\r\n\"Doe, Jane\";555 0100;a, b\r\n"));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.contacts.size(), 1);
    EXPECT_EQ(read.contacts[0], (Contact{QStringLiteral("Doe, Jane"), {QStringLiteral("555 0100")}}));
}

TEST(ContactsFile, AGermanOutlookHeaderNamesItsColumnsInGerman)
{
    // German column names are recognised: Vorname and Nachname join into the name, and the
    // business and mobile phone columns are read. The business fax column is not taken as a phone
    // number.
    const ContactsRead read = parseContactsCsv(QString::fromUtf8(
        "\"Vorname\";\"Nachname\";\"Telefon gesch\u00e4ftlich\";\"Fax gesch\u00e4ftlich\";\"Mobiltelefon\"\r\n"
        "\"J\u00fcrgen\";\"M\u00fcller\";\"030 5550100\";\"030 5550101\";\"0171 5550102\"\r\n"));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.contacts.size(), 1);
    EXPECT_EQ(read.contacts[0], (Contact{QString::fromUtf8("J\u00fcrgen M\u00fcller"),
                                         {QStringLiteral("030 5550100"), QStringLiteral("0171 5550102")}}));
}

TEST(ContactsFile, RowsShorterThanTheHeaderLackOnlyTheirLastFields)
{
    // "Al,111" lacks only the Mobile Phone field and still gives a contact. "Bo" has no phone
    // field at all and gives none, without the read failing.
    const ContactsRead read = parseContactsCsv(QStringLiteral("Full Name,Home Phone,Mobile Phone\nAl,111\nBo\n"));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.contacts.size(), 1);
    EXPECT_EQ(read.contacts[0], (Contact{QStringLiteral("Al"), {QStringLiteral("111")}}));
}

// ---------------------------------------------------------------- entries

struct EntryCase
{
    const char *name;
    const char *contactName;
    const char *phone;
    const char *entry; // "" when the number holds no digit
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

class ContactEntry : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(ContactEntry, IsNameBarDigits)
{
    const EntryCase &c = GetParam();
    // The cases show how contactEntry builds its entry. An empty name becomes the digits, a '|' in
    // the name becomes '/', ends are trimmed and a run of line breaks and tabs inside becomes one
    // blank.
    EXPECT_EQ(contactEntry(QString::fromUtf8(c.contactName), QString::fromUtf8(c.phone)), QString::fromUtf8(c.entry));
}

INSTANTIATE_TEST_SUITE_P(Numbers, ContactEntry, ::testing::Values(
    // The recipient rule keeps the digits: "+" and every other non-digit go.
    EntryCase{"international", "Anna", "+1 (714) 555-1234", "Anna | 17145551234"},
    EntryCase{"double_zero_kept", "Anna", "0044 20 7946 0000", "Anna | 00442079460000"},
    EntryCase{"no_digit", "Anna", "n/a", ""},
    EntryCase{"no_name", "", "+1 714 555 1234", "17145551234 | 17145551234"},
    // A "|" in the name would move the number part the sending rule reads.
    EntryCase{"bar_in_name", "Ann|12", "555", "Ann/12 | 555"},
    EntryCase{"line_breaks_in_name", " Ann\r\n\tLee ", "555", "Ann Lee | 555"}),
    [](const ::testing::TestParamInfo<EntryCase> &row) { return std::string(row.param.name); });

// An entry New recipient made is the same recipient as an imported number
// with that name: the blanks of "code area number" aside.
TEST(ContactsMerge, SkipsWhatTheBookHoldsAndAppendsTheRestAtTheEnd)
{
    PhoneBook book;
    // Row 0 is a spaced entry such as the New recipient dialog writes, row 1 is empty and row 2 is
    // a bare number. Existing rows must stay untouched and in place.
    book.setStringList({QStringLiteral("Home | 1 714 5551234"), QString(), QStringLiteral("17145550000")});
    const QList<Contact> contacts = {
        {QStringLiteral("Home"), {QStringLiteral("+1 (714) 555-1234"), QStringLiteral("+1 714 555 9999")}},
        {QStringLiteral("Office"), {QStringLiteral("+1 714 555 1234")}},
        {QStringLiteral("Office"), {QStringLiteral("1-714-555-1234")}},
    };
    // Tracing the merge: Home's first number has the digits of row 0 and is skipped, its second is
    // new and added. Office's first number is added. Office's second has the same digits under the
    // same name and is skipped. Result: 2 added, 2 skipped, both new entries appended after row 2.
    const ContactsMerge merge = mergeContacts(book, contacts);
    EXPECT_EQ(merge.added, 2);
    EXPECT_EQ(merge.skipped, 2);
    EXPECT_EQ(book.stringList(),
              (QStringList{QStringLiteral("Home | 1 714 5551234"), QString(), QStringLiteral("17145550000"),
                           QStringLiteral("Home | 17145559999"),
                           QStringLiteral("Office | 17145551234")}));
}

// ---------------------------------------------------------------- export

TEST(ContactsExport, WritesOneVCard30PerEntry)
{
    // Each entry gives one card, in order, except "  ", which gives none. TEL holds digits only,
    // so "1 714 5551234" becomes 17145551234. N splits the name at its last blank into
    // family;given, so "Anna Smith" gives N:Smith;Anna. A name without a number ("Bob") gets a
    // card with no TEL.
    const QStringList lines = contactsToVCard(
        {QStringLiteral("Anna Smith | 1 714 5551234"), QStringLiteral("  "), QStringLiteral("Smith, Jr; A\\B | 555"),
         QStringLiteral("17145550000"), QStringLiteral("Bob")});
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0"),
                         QStringLiteral("FN:Anna Smith"), QStringLiteral("N:Smith;Anna;;;"),
                         QStringLiteral("TEL;TYPE=CELL:17145551234"), QStringLiteral("END:VCARD"),
                         // RFC 2426, 4: "\" "," and ";" escaped in text values.
                         QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0"),
                         QStringLiteral("FN:Smith\\, Jr\\; A\\\\B"), QStringLiteral("N:A\\\\B;Smith\\, Jr\\;;;;"),
                         QStringLiteral("TEL;TYPE=CELL:555"), QStringLiteral("END:VCARD"),
                         // A bare number is its own name.
                         QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0"),
                         QStringLiteral("FN:17145550000"), QStringLiteral("N:;17145550000;;;"),
                         QStringLiteral("TEL;TYPE=CELL:17145550000"), QStringLiteral("END:VCARD"),
                         QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0"), QStringLiteral("FN:Bob"),
                         QStringLiteral("N:;Bob;;;"), QStringLiteral("END:VCARD")}));
}

// RFC 6350, 3.2: 75 octets at most, continuation lines begin with a blank,
// and a multi-octet character is not cut.
TEST(ContactsExport, FoldsLongLinesAt75OctetsBetweenCharacters)
{
    const QString ascii(100, u'a');
    // The second name mixes two-octet letters with a four-octet character, which is a surrogate
    // pair in QString. A fold counted in QChars or cut by octets would land inside a character.
    const QString accented = QString(40, QChar(0x00E9)) + QString::fromUtf8("\xF0\x9F\x93\x9E") + QString(40, u'z');
    const QStringList lines = contactsToVCard({ascii + QStringLiteral(" | 1"), accented + QStringLiteral(" | 2")});
    // Each card has 6 lines, and in both cards FN and N are long enough to fold once each, giving
    // 2 × (6 + 2) = 16. For the accented name, FN: plus 124 octets makes 127, which is split as 75
    // plus a 53-octet continuation.
    ASSERT_EQ(lines.size(), 16);
    // "FN:" takes 3 octets, leaving 72 letters for a 75-octet line. The continuation's leading
    // blank counts too, so the remaining 28 letters make a 29-octet line.
    EXPECT_EQ(lines[2], QStringLiteral("FN:") + QString(72, u'a'));
    EXPECT_EQ(lines[3], QStringLiteral(" ") + QString(28, u'a'));
    for (const QString &line : lines) {
        // A line passes only if it is at most 75 octets and decodes back to itself without error.
        // A fold that fell inside a multi-octet sequence would fail the decode.
        const QByteArray octets = line.toUtf8();
        EXPECT_LE(octets.size(), 75) << line.toStdString();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        EXPECT_EQ(utf8.decode(octets), line);
        EXPECT_FALSE(utf8.hasError());
    }
    // FN: and 36 of the two-octet letters fill 75 octets.
    const qsizetype fn = lines.indexOf(QStringLiteral("FN:") + QString(36, QChar(0x00E9)));
    EXPECT_GE(fn, 0);
}

TEST(ContactsExport, WritesCrLfLinesAtomically)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("contacts.vcf"));
    // Lines end in CR LF, the last one included.
    ASSERT_TRUE(writeContactsVCard(path, {QStringLiteral("Anna | 1 714 5551234")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nN:;Anna;;;\r\n"
                                         "TEL;TYPE=CELL:17145551234\r\nEND:VCARD\r\n"));
    // A path whose folder does not exist makes writeContactsVCard return false, even for an empty
    // list.
    EXPECT_FALSE(writeContactsVCard(folder.file(QStringLiteral("no/such/folder/contacts.vcf")), {}));
}

// Whatever the book holds, its export imported into it adds nothing.
TEST(ContactsExport, ARoundTripAddsNothing)
{
    PhoneBook book;
    // The book holds awkward shapes: spaced numbers, characters that need escaping, a double
    // blank, an entry without '|', an empty entry, a name-only entry, an empty name, a tab, and a
    // name long enough to fold.
    book.setStringList(utf8List({"Home | 1 714 5551234", "Gu\u00f0r\u00fan \u00d3lafsd\u00f3ttir | 354 5 5550123",
                                 "Smith, Jr; A\\B | 44  2079460000", "no bar 555", "", "Bob", " | 99",
                                 "Tab\tName | 1", "Long " "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                                 "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                                 "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                                 "\u00e9\u00e9\u00e9\u00e9\u00e9 name | 1 2 3"}));
    const QStringList before = book.stringList();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("book.vcf"));
    ASSERT_TRUE(writeContactsVCard(path, before));
    const ContactsRead read = readContactsFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.contacts.size(), 8); // every entry but the empty one
    // Each exported number comes back with the same name and digits as the entry it came from. So
    // every number is skipped and nothing is appended.
    const ContactsMerge merge = mergeContacts(book, read.contacts);
    EXPECT_EQ(merge.added, 0);
    EXPECT_EQ(merge.skipped, 7); // "Bob" has no number to skip
    EXPECT_EQ(book.stringList(), before);
}

TEST(ContactsMessages, SayWhatWasAddedAndSkipped)
{
    // ContactsMerge is built here as {added, skipped}. Each count fills its own line, and the two
    // lines are joined by CR LF.
    EXPECT_EQ(contactsMergeText(ContactsMerge{5, 2}),
              QStringLiteral("Added to the phone book: 5\r\n"
                             "Skipped (already in the phone book, repeated in the file or without a number): 2"));
    // A default ContactsRead with only problem set is enough. NoPhoneColumn carries no line, so
    // the text gives none and ends with the path after CR LF.
    ContactsRead read;
    read.problem = ContactsProblem::NoPhoneColumn;
    EXPECT_EQ(contactsProblemText(read, QStringLiteral("a.csv")),
              QStringLiteral("The first line of the CSV file names no column of phone numbers (such as \"Phone\" "
                             "or \"Mobile Phone\"). The phone book is unchanged.\r\na.csv"));
}

} // namespace
