#include "base/result_label.h"

#include <QAccessible>
#include <QLabel>

namespace pelmora {

void setUpResultLabel(QLabel *label, const QString &purpose)
{
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleDescription(purpose);
    showResult(label, label->text());
}

void showResult(QLabel *label, const QString &text)
{
    label->setText(text);
    // The name is set, not left to the label: Qt would drop every "&" from a
    // label's text as if it marked a shortcut.
    if (label->accessibleName() == text)
        return;
    label->setAccessibleName(text);
}

} // namespace pelmora
