/*
 * Checks recipientsFromText against a table of rows. Each row gives the recipients text, the phone
 * book entries present, and the name and number pairs expected. A lone recipient is passed through
 * as typed. Several recipients are split on semicolons and trimmed. A phone book entry that holds
 * a semicolon is kept whole only when the text holds that exact entry.
 */
#include "compose/send_rules.h"
#include "recipients/phone_book.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace pelmora;

namespace {

// name, number
using Expected = std::vector<std::pair<const char *, const char *>>;

struct SplitCase
{
    const char *name;
    const char *text;
    std::vector<const char *> phoneBook;
    Expected recipients;
};

// Lets gtest print a failing row by its name instead of as a dump of the struct's bytes.
void PrintTo(const SplitCase &row, std::ostream *os)
{
    *os << row.name;
}

class RecipientsFromText : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(RecipientsFromText, SplitsAsTheRowSays)
{
    const SplitCase &row = GetParam();
    PhoneBook book;
    for (const char *entry : row.phoneBook)
        book.append(QString::fromUtf8(entry));
    const QList<Recipient> recipients = recipientsFromText(QString::fromUtf8(row.text), book);
    // ASSERT ends the row when the counts differ, so the loop below never indexes past either
    // list.
    ASSERT_EQ(std::size_t(recipients.size()), row.recipients.size());
    for (std::size_t i = 0; i < row.recipients.size(); ++i) {
        const qsizetype at = qsizetype(i);
        EXPECT_EQ(recipients[at].name, QString::fromUtf8(row.recipients[i].first)) << "recipient " << i;
        EXPECT_EQ(recipients[at].number, QString::fromUtf8(row.recipients[i].second)) << "recipient " << i;
    }
}

// Rows with no phone book entries still split "Name | number" into a name and a number. The phone
// book only decides whether a semicolon inside an entry splits it. A book entry that is only a
// prefix of the text, as in the last row, does not keep that text whole.
const SplitCase kSplitCases[] = {
    // One recipient: exactly what the box has always sent, blanks included.
    {"NumberAsTyped", "0701234567", {}, {{"", "0701234567"}}},
    {"SingleNumberKeepsItsBlanks", " 070 123 ", {}, {{"", " 070 123 "}}},
    {"SingleEntry", "Anna | 46 70 1234567", {"Anna | 46 70 1234567"}, {{"Anna", "46 70 1234567"}}},
    {"EmptyNamesNobody", "", {}, {}},
    // Several.
    {"TwoNumbers", "0701;0702", {}, {{"", "0701"}, {"", "0702"}}},
    {"BlanksAroundEntriesDropped", "  0701 ;\t0702  ", {}, {{"", "0701"}, {"", "0702"}}},
    {"EmptyPiecesSkipped", ";;0701;; ;0702;", {}, {{"", "0701"}, {"", "0702"}}},
    {"OnlySeparatorsNameNobody", " ; ;", {}, {}},
    {"TrailingSeparatorLeavesOne", "Anna | 46 70 1234567;", {}, {{"Anna", "46 70 1234567"}}},
    {"EntriesWithSpaces",
     "Anna | 46 70 1234567; Bo Ek | 46 8 765 4321",
     {"Anna | 46 70 1234567", "Bo Ek | 46 8 765 4321"},
     {{"Anna", "46 70 1234567"}, {"Bo Ek", "46 8 765 4321"}}},
    {"NumberAndEntryMixed", "0701234567;Bo Ek | 46 8 765 4321", {}, {{"", "0701234567"}, {"Bo Ek", "46 8 765 4321"}}},
    // A name that holds the separator, as New recipient lets one be written.
    {"EntryHoldingTheSeparatorAlone", "Smith; John | 46 8 123", {"Smith; John | 46 8 123"}, {{"Smith; John", "46 8 123"}}},
    {"EntryHoldingTheSeparatorInAList",
     "0701; Smith; John | 46 8 123 ;0702",
     {"Anna | 46 70 1234567", "Smith; John | 46 8 123"},
     {{"", "0701"}, {"Smith; John", "46 8 123"}, {"", "0702"}}},
    {"SeparatorOutsideThePhoneBookSplits", "Smith; John | 46 8 123", {}, {{"", "Smith"}, {"John", "46 8 123"}}},
    {"LongerTextIsNoWholeEntry", "A; B | 12", {"A; B | 1"}, {{"", "A"}, {"B", "12"}}},
};

// Each row's name becomes its test name, so names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, RecipientsFromText, ::testing::ValuesIn(kSplitCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
