#include "recipients/recipient_frame.h"

#include "recipients/phone_book.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace pelmora {

namespace {

QString indexed(const char *name, int index)
{
    return QString::fromLatin1(name) + u'_' + QString::number(index);
}

} // namespace

RecipientFrame::RecipientFrame(int index, const QString &title, PhoneBook &phoneBook, const QString &sendButtonName,
                               const QString &sendCaption, QWidget *parent)
    : QGroupBox(title, parent)
    , m_index(index)
    , m_recipient(new QComboBox(this))
    , m_add(new QToolButton(this))
    , m_delete(new QToolButton(this))
    , m_send(new QPushButton(sendCaption, this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_hint(new QLabel(QStringLiteral("(example:17145551234)"), this))
{
    setAccessibleName(title);

    m_recipient->setObjectName(indexed("cmbPhonenumber", index));
    m_recipient->setEditable(true);
    m_recipient->setInsertPolicy(QComboBox::NoInsert);
    m_recipient->setModel(&phoneBook);
    m_recipient->setCurrentIndex(-1);
    m_recipient->setAccessibleName(title);
    m_recipient->lineEdit()->setAccessibleName(title);

    m_add->setObjectName(indexed("cmdAddRec", index));
    m_add->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_add->setToolTip(tr("New recipient"));
    m_add->setAccessibleName(tr("New recipient"));
    m_add->setText(tr("New recipient"));

    m_delete->setObjectName(indexed("cmdDelRec", index));
    m_delete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    m_delete->setToolTip(tr("Delete recipient"));
    m_delete->setAccessibleName(tr("Delete recipient"));
    m_delete->setText(tr("Delete recipient"));

    m_send->setObjectName(sendButtonName);
    m_send->setAccessibleName(sendCaption);

    m_cancel->setObjectName(indexed("cmdCancel", index));
    m_cancel->setAccessibleName(tr("Cancel"));
    m_cancel->setEnabled(false);

    // The ringtone and picture tabs know their hints as Label2 and Label3.
    static const char *const kHintNames[] = {"lblExample", "Label2", "Label3"};
    m_hint->setObjectName(QString::fromLatin1(kHintNames[std::clamp(index, 0, 2)]));
    m_hint->setAccessibleName(m_hint->text());

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_recipient, 0, 0);
    layout->addWidget(m_add, 0, 1);
    layout->addWidget(m_delete, 0, 2);
    layout->addWidget(m_hint, 1, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_send, 1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 2, 0, 1, 3);
    layout->setColumnStretch(0, 1);
}

int selectedEntry(const QComboBox *box)
{
    const int index = box->currentIndex();
    if (index < 0 || box->currentText() != box->itemText(index))
        return -1;
    return index;
}

QString RecipientFrame::recipientText() const
{
    return m_recipient->currentText();
}

} // namespace pelmora
