/*
 * Builds the operator combo's parallel name and code lists from op.dat records, and maps the
 * combo's current text back to a list index. Index 0 is always the placeholder with an empty code,
 * so a result of 0 from chosenOperatorIndex means no operator was chosen.
 */
#include "picture/operator_list.h"

#include "base/field_reader.h"
#include "base/text_file.h"
#include "picture/picture_texts.h"


namespace pelmora {

OperatorList operatorListFromText(const QString &text)
{
    OperatorList list;
    list.names.append(QString::fromLatin1(picturetext::kChooseOperator));
    // The empty code keeps names and codes the same length, index for index.
    list.operatorCodes.append(QString());
    for (const NameCode &record : readNameCodeRecords(text)) {
        list.names.append(record.name);
        list.operatorCodes.append(record.code);
    }
    return list;
}

OperatorList readOperatorList(const QString &path)
{
    return operatorListFromText(readTextFile(path).value_or(QString()));
}

int chosenOperatorIndex(const OperatorList &list, int selectedIndex, const QString &comboText)
{
    if (selectedIndex > 0 && selectedIndex < list.names.size() && list.names.at(selectedIndex) == comboText)
        return selectedIndex;
    for (int i = 1; i < list.names.size(); ++i) {
        if (list.names.at(i) == comboText)
            return i;
    }
    return 0;
}

} // namespace pelmora
