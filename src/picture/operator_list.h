#pragma once

#include <QString>
#include <QStringList>

namespace pelmora {

// The operator combo's items and operatorCodes, index for index. Item 0 is
// "Choose operator..." with an empty code.
struct OperatorList
{
    QStringList names;
    QStringList operatorCodes;
};

// The list from op.dat's text: records of name and code.
OperatorList operatorListFromText(const QString &text);

// The list from op.dat; only "Choose operator..." when the file is missing,
// unreadable or larger than kMaxDataFileBytes.
OperatorList readOperatorList(const QString &path);

// The operator an operator logo goes to: the index of the item the combo
// shows, taken from the selected index when it shows that item, else the
// first item whose name is the typed text. 0 when the text names no listed
// operator (or names "Choose operator..."): the logo is then refused.
int chosenOperatorIndex(const OperatorList &list, int selectedIndex, const QString &comboText);

} // namespace pelmora
