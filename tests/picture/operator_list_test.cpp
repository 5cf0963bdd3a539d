/*
 * Checks how the operator list is parsed from text and read from a file. Names and operator codes
 * are two parallel lists. Index 0 holds a "Choose operator..." placeholder with an empty code, so
 * an index chosen in the list maps straight to a code. The tests also cover a missing file, a file
 * that is too large, the op.dat shipped in the source tree, and how chosenOperatorIndex settles on
 * an index from the selected row and the text shown.
 */
#include "picture/operator_list.h"
#include "base/text_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(OperatorList, NamesAndCodesIndexForIndex)
{
    // A quoted name may hold a comma, unquoted fields are trimmed, a quoted code loses its quotes,
    // and CRLF line ends split the entries.
    const OperatorList list = operatorListFromText(
        QStringLiteral("\"Telia, Sweden\",24001\r\n  Plain Net , 31026\r\n\"AT&T, USA\",\"310410\"\r\n"));
    // Each name sits at the same index as its code, and the first line of the text lands at index
    // 1, after the placeholder.
    EXPECT_EQ(list.names, (QStringList{QStringLiteral("Choose operator..."), QStringLiteral("Telia, Sweden"),
                                      QStringLiteral("Plain Net"), QStringLiteral("AT&T, USA")}));
    EXPECT_EQ(list.operatorCodes,
              (QStringList{QString(), QStringLiteral("24001"), QStringLiteral("31026"), QStringLiteral("310410")}));
}

TEST(OperatorList, AMissingFileLeavesOnlyTheFirstItem)
{
    test::TempFolder folder;
    // The folder is new, so op.dat does not exist in it.
    const OperatorList list = readOperatorList(folder.file(QStringLiteral("op.dat")));
    EXPECT_EQ(list.names, QStringList{QStringLiteral("Choose operator...")});
    EXPECT_EQ(list.operatorCodes, QStringList{QString()});
}

TEST(OperatorList, OversizedFileLeavesOnlyTheFirstItem)
{
    test::TempFolder folder;
    QByteArray huge("\"Telia, Sweden\",24001\r\n");
    // kMaxDataFileBytes commas after one valid line push the file past the size limit. The whole
    // file is refused, its valid first line included.
    huge += QByteArray(kMaxDataFileBytes, ',');
    folder.write(QStringLiteral("op.dat"), huge);
    const OperatorList list = readOperatorList(folder.file(QStringLiteral("op.dat")));
    EXPECT_EQ(list.names, QStringList{QStringLiteral("Choose operator...")});
    EXPECT_EQ(list.operatorCodes, QStringList{QString()});
}

TEST(OperatorList, TheShippedFileReads)
{
    // PELMORA_SOURCE_DIR is a macro holding the source directory, so this reads the real data
    // file.
    const OperatorList list = readOperatorList(QStringLiteral(PELMORA_SOURCE_DIR "/data/op.dat"));
    ASSERT_GT(list.names.size(), 1);
    EXPECT_EQ(list.names.size(), list.operatorCodes.size());
    EXPECT_EQ(list.names.at(1), QStringLiteral("Telia, Sweden"));
    EXPECT_EQ(list.operatorCodes.at(1), QStringLiteral("24001"));
    // The loop starts at 1 to skip the placeholder's empty code, and every listed code must have
    // five or six digits.
    for (int i = 1; i < list.operatorCodes.size(); ++i) {
        const QString &code = list.operatorCodes.at(i);
        EXPECT_TRUE(code.size() == 5 || code.size() == 6) << code.toStdString();
    }
}

TEST(OperatorList, OnlyAListedOperatorCanBeChosen)
{
    const OperatorList list = operatorListFromText(QStringLiteral("\"Telia, Sweden\",24001\n\"Tele2, Sweden\",24007\n"));
    struct Case
    {
        // selected is the list's current index, and -1 means no row is selected.
        int selected;
        const char *text;
        // chosen is the index expected back, and 0 means no operator.
        int chosen;
    };
    // An index is taken only when the text matches a listed name exactly. A selected row whose
    // text was then edited falls back to 0. Text that matches a name picks that name's index even
    // with no row selected.
    const Case cases[] = {
        {1, "Telia, Sweden", 1},
        {2, "Tele2, Sweden", 2},
        {0, "Choose operator...", 0},
        {-1, "Tele2, Sweden", 2}, // typed exactly as listed
        {-1, "Telia", 0},         // typed, no item of the list
        {-1, "", 0},
        {1, "Telia, Sweden!", 0}, // edited after choosing
    };
    for (const Case &c : cases)
        EXPECT_EQ(chosenOperatorIndex(list, c.selected, QString::fromUtf8(c.text)), c.chosen) << c.text;
}

} // namespace
