#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace pelmora {

class PhoneBook;

// The checks a send makes before anything goes out, shared by the tabs and
// pelmora-cli.

// A send without a recipient is refused (critical icon).
inline constexpr auto kNoRecipientTitle = "Recipient";
inline constexpr auto kNoRecipientText = "No Recipient!";

// A recipient as a send takes it from the text of a recipient box.
struct Recipient
{
    QString name;   // the name of a phone-book entry "Name | number"; empty for a number typed in
    QString number; // the number part (recipientNumberOf), before a request builder cleans it
};

// The recipient of a send; nothing for an empty text, which is refused with
// "No Recipient!".
std::optional<Recipient> recipientFromText(const QString &text);

// Several recipients in one box are separated by this.
inline constexpr char16_t kRecipientSeparator = u';';

// The recipients of a send from the text of a recipient box, in order. A text
// without the separator is one recipient exactly as recipientFromText takes
// it. In a list, the blanks around each entry are dropped, empty pieces are
// skipped, and an entry of the phone book that itself holds the separator
// stays whole. Empty when the text names nobody ("No Recipient!").
QList<Recipient> recipientsFromText(const QString &text, const PhoneBook &book);
// The entries of such a text as they stand in it, each read as one recipient.
QStringList recipientEntries(const QString &text, const PhoneBook &book);

// The name of a phone-book entry: its text before the first "|", without the
// blanks around it; empty when the text holds no "|".
QString phoneBookNameOf(const QString &entry);

// The first entry of the phone book named name (letter case aside), or nothing.
std::optional<QString> phoneBookEntryNamed(const PhoneBook &book, const QString &name);

// The text message's limit: 160 characters, a line break counting two (it
// goes out as CR LF). A line break is a line feed, or the line and paragraph
// separators a text box's selection holds.
inline constexpr int kMaxMessageLength = 160;
int countedMessageLength(QStringView text);

} // namespace pelmora
