/*
 * Checks that readNameCodeRecords splits CR LF lines into name and code at the first comma outside
 * quotes. It strips blanks and one pair of quotes from each field, gives an empty code when a line
 * ends after its comma, and yields nothing from lines holding only blanks.
 */
#include "base/field_reader.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(FieldReader, QuotesCommasAndBlanks)
{
    const QList<NameCode> records = readNameCodeRecords(
        QStringLiteral("\"Korea, Republic of\",82\r\n  United States , 1 \r\n\"Sweden\" ,\"46\"\r\nLast,"));
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].name, QStringLiteral("Korea, Republic of"));
    EXPECT_EQ(records[0].code, QStringLiteral("82"));
    EXPECT_EQ(records[1].name, QStringLiteral("United States"));
    EXPECT_EQ(records[1].code, QStringLiteral("1"));
    EXPECT_EQ(records[2].name, QStringLiteral("Sweden"));
    EXPECT_EQ(records[2].code, QStringLiteral("46"));
    EXPECT_EQ(records[3].name, QStringLiteral("Last"));
    EXPECT_EQ(records[3].code, QString());
    EXPECT_TRUE(readNameCodeRecords(QStringLiteral("\r\n  \r\n")).isEmpty());
}

} // namespace
