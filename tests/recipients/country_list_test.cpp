/*
 * Tests loadCountryList and the New recipient rules. loadCountryList reads "name,code" lines into
 * two parallel lists, headed by a "Choose country..." entry with an empty code. checkDigitRules
 * checks area code and phone lengths for a country row, and newRecipientEntry formats the entry
 * that row stores. A missing or oversized file still gives the heading entry alone. The rule cases
 * show lengths counted on the text as typed, and one leading zero of the area dropped after
 * trimming.
 */
#include "recipients/country_list.h"
#include "base/text_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Row 0 is the added heading, so the shipped file's first line lands at index 1. Rows 1 and 19 are
// the rows checkDigitRules holds rules for in the cases below.
TEST(CountryList, ShippedFileHasTheRuleCountriesAtPositions1And19)
{
    const CountryList list = loadCountryList(QStringLiteral(PELMORA_SOURCE_DIR "/data/country.dat"));
    ASSERT_EQ(list.names.size(), list.countryCodes.size());
    ASSERT_GT(list.names.size(), 19);
    EXPECT_EQ(list.names[0], QStringLiteral("Choose country..."));
    EXPECT_EQ(list.countryCodes[0], QString());
    EXPECT_EQ(list.names[1], QStringLiteral("United States"));
    EXPECT_EQ(list.countryCodes[1], QStringLiteral("1"));
    EXPECT_EQ(list.names[19], QStringLiteral("Sweden"));
    EXPECT_EQ(list.countryCodes[19], QStringLiteral("46"));
}

TEST(CountryList, QuotedNamesBlanksAndAMissingFile)
{
    TempFolder folder;
    // A quoted name keeps its comma, blanks around both fields are trimmed, and the last line
    // needs no line end.
    folder.write(QStringLiteral("country.dat"), "\"Korea, Republic of\",82\r\n  Norway ,  47 \r\nSpain,34");
    const CountryList list = loadCountryList(folder.file(QStringLiteral("country.dat")));
    EXPECT_EQ(list.names, QStringList({QStringLiteral("Choose country..."), QStringLiteral("Korea, Republic of"),
                                       QStringLiteral("Norway"), QStringLiteral("Spain")}));
    EXPECT_EQ(list.countryCodes,
              QStringList({QString(), QStringLiteral("82"), QStringLiteral("47"), QStringLiteral("34")}));

    // A missing file still yields the heading row and its empty code rather than empty lists.
    const CountryList missing = loadCountryList(folder.file(QStringLiteral("nothing.dat")));
    EXPECT_EQ(missing.names, QStringList{QStringLiteral("Choose country...")});
    EXPECT_EQ(missing.countryCodes, QStringList{QString()});
}

TEST(CountryList, OversizedFileGivesTheFirstEntryOnly)
{
    TempFolder folder;
    // One valid line followed by kMaxDataFileBytes blanks puts the file over the limit. Even that
    // first line is not read, so size is judged on the whole file before parsing.
    QByteArray huge("Sweden,46\r\n");
    huge += QByteArray(kMaxDataFileBytes, ' ');
    folder.write(QStringLiteral("country.dat"), huge);
    EXPECT_EQ(loadCountryList(folder.file(QStringLiteral("country.dat"))).names,
              QStringList{QStringLiteral("Choose country...")});
}

struct RecipientCase
{
    const char *name;
    int country;
    const char *code;
    const char *area;
    const char *phone;
    const char *problem; // nullptr: accepted
    // Which input the refusal points at. It is ignored for accepted cases, which all give kArea.
    RecipientField field;
    // The entry newRecipientEntry must give for the name " Ann Lee "; null for refused cases.
    const char *entry;
};

class RecipientRules : public ::testing::TestWithParam<RecipientCase>
{
};

TEST_P(RecipientRules, LengthRuleAndEntry)
{
    const RecipientCase &c = GetParam();
    const QString area = QString::fromLatin1(c.area);
    const QString phone = QString::fromLatin1(c.phone);
    // checkDigitRules gets the country's row index. The code text is passed only to
    // newRecipientEntry.
    const auto problem = checkDigitRules(c.country, area, phone);
    if (c.problem) {
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->text, QString::fromLatin1(c.problem));
        EXPECT_EQ(problem->field, c.field);
        return;
    }
    // problem->text in the message is evaluated only when the expectation fails, that is, when
    // problem holds a value.
    EXPECT_FALSE(problem.has_value()) << problem->text.toStdString();
    // The name is trimmed and joined as "name | code area phone" with single blanks. An empty code
    // or area therefore leaves two blanks in a row.
    EXPECT_EQ(newRecipientEntry(QStringLiteral(" Ann Lee "), QString::fromLatin1(c.code), area, phone),
              QString::fromLatin1(c.entry));
}

constexpr auto kArea = RecipientField::Area;
constexpr auto kPhone = RecipientField::Phone;

// For row 1 the accepted cases total 10 characters of area plus phone as typed (3+7, 2+8, 4+6),
// and the refused ones total 9 or 11. The message blames the area when it is not 3 characters
// long, else the phone. Row 19 works the same with 8 and a 1-character area, while rows 0, 2 and 3
// accept any lengths.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecipientRules,
    ::testing::Values(
        RecipientCase{"TenDigits", 1, "1", "714", "5551234", nullptr, kArea, "Ann Lee | 1 714 5551234"},
        RecipientCase{"TenTogether", 1, "1", "71", "45551234", nullptr, kArea, "Ann Lee | 1 71 45551234"},
        RecipientCase{"LeadingZeroDropped", 1, "1", "0714", "555123", nullptr, kArea, "Ann Lee | 1 714 555123"},
        RecipientCase{"OnlyOneZeroDropped", 2, "61", "007", "5551234", nullptr, kArea, "Ann Lee | 61 07 5551234"},
        RecipientCase{"TrimmedBeforeTheZero", 3, "43", " 01 ", " 5551234 ", nullptr, kArea,
                      "Ann Lee | 43 1 5551234"},
        RecipientCase{"EightDigits", 19, "46", "2", "5551234", nullptr, kArea, "Ann Lee | 46 2 5551234"},
        RecipientCase{"NoRuleEmptyArea", 2, "61", "", "5551234", nullptr, kArea, "Ann Lee | 61  5551234"},
        RecipientCase{"ChooseCountryHasNoCode", 0, "", "8", "123", nullptr, kArea, "Ann Lee |  8 123"},
        RecipientCase{"ShortArea", 1, "1", "71", "5551234", "Area code should be 3 digits!", kArea, nullptr},
        RecipientCase{"ShortPhone", 1, "1", "714", "555123", "Phone number should be 7 digits!", kPhone, nullptr},
        // Counted as typed: the blank makes four characters.
        RecipientCase{"BlankCounts", 1, "1", " 714", "5551234", "Area code should be 3 digits!", kArea, nullptr},
        RecipientCase{"ZeroAreaFails19", 19, "46", "02", "5551234", "Area code should be 1 digit!", kArea, nullptr},
        RecipientCase{"LongPhone19", 19, "46", "8", "12345678", "Phone number should be 7 digits!", kPhone,
                      nullptr}),
    [](const ::testing::TestParamInfo<RecipientCase> &row) { return std::string(row.param.name); });

} // namespace
