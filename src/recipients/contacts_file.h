#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pelmora {

class PhoneBook;

// One person of an address book: the name and every phone number as the file
// writes them (the name may be empty; a number may hold no digits).
struct Contact
{
    QString name;
    QStringList phones;

    bool operator==(const Contact &) const = default;
};

enum class ContactsProblem {
    None,
    Unreadable,      // missing, or cannot be opened or read
    TooLarge,        // more than kMaxDataFileBytes
    NotContacts,     // neither a vCard nor a CSV file with a header row
    NoNameColumn,    // a CSV header without a name column
    NoPhoneColumn,   // a CSV header without a phone column
    CardNotClosed,   // a vCard's BEGIN:VCARD without its END:VCARD
    LineOutsideCard, // a vCard line before, between or after the cards, or an END without a BEGIN
    QuoteNotClosed,  // a quoted CSV field that runs to the end of the file
};

struct ContactsRead
{
    QList<Contact> contacts;
    ContactsProblem problem = ContactsProblem::None;
    int line = 0; // for a damaged file: the line of the damage, counted from 1

    bool ok() const { return problem == ContactsProblem::None; }
};

// vCard 2.1, 3.0 and 4.0 (RFC 2425/2426, RFC 6350): folded lines,
// quoted-printable soft line breaks, QUOTED-PRINTABLE and BASE64 with
// CHARSET, property groups, escapes. The name is FN, else N as "Given Family",
// else ORG; every TEL is a number, a tel: URI as its number.
ContactsRead parseVCard(const QString &text);

// A CSV export of an address book (RFC 4180, comma or semicolon as the
// header row shows): a name column ("Name", "Display Name", "First Name" and
// "Last Name", ...) and one or more phone columns ("Phone", "Mobile Phone",
// "Phone 1 - Value", ...), letter case aside.
ContactsRead parseContactsCsv(const QString &text);

// A vCard when the first line that is not blank is BEGIN:VCARD, else CSV.
ContactsRead parseContacts(const QString &text);

// A contacts file read with the data-file limit, and parsed.
ContactsRead readContactsFile(const QString &path);

// What an address book's contact adds to the phone book: "Name | digits",
// the digits by the recipient rule (a "+" goes, as every other non-digit).
// The name goes on one line, without "|" (which would move the number part),
// and is the digits themselves when empty. Empty when the number holds no digit.
QString contactEntry(const QString &name, const QString &phone);

struct ContactsMerge
{
    int added = 0;
    int skipped = 0; // already in the book, twice in the file, or without a digit
};

// Appends every number of the contacts as an entry, at the end of the book,
// except an entry with the name and recipient number of one already there.
ContactsMerge mergeContacts(PhoneBook &book, const QList<Contact> &contacts);

// The phone book's entries as vCard 3.0 (RFC 2426): one card per entry with
// FN, N and TEL;TYPE=CELL, escaped, the physical lines (without line ends)
// folded at 75 octets. Blank entries are left out.
QStringList contactsToVCard(const QStringList &entries);

// Writes contactsToVCard(entries) with CR LF line ends, atomically.
bool writeContactsVCard(const QString &path, const QStringList &entries);

inline constexpr auto kImportContactsTitle = "Import contacts";
inline constexpr auto kExportContactsTitle = "Export contacts";
inline constexpr auto kNothingToExportText = "The phone book has no entries to export.";
inline constexpr auto kExportFailedText = "The file could not be saved:";

// Why a file was refused, and its path.
QString contactsProblemText(const ContactsRead &read, const QString &path);
// How many entries an import added and skipped.
QString contactsMergeText(const ContactsMerge &merge);

} // namespace pelmora
