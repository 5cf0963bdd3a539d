#include "recipients/recipient_frame.h"

#include "recipients/phone_book.h"
#include "recipients/recipient_icons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace pelmora {

namespace {

// Characters the recipient box is wide enough for: "Name | 1 714 5551234".
constexpr int kRecipientBoxCharacters = 24;
constexpr int kMaxRecipientTextLength = 4096;

// Every tab has the same controls; the tab's name tells them apart.
QString named(int index, const char *widget)
{
    static const char *const kTabs[] = {"message", "ringtone", "picture"};
    return QString::fromLatin1(kTabs[std::clamp(index, 0, 2)]) + QString::fromLatin1(widget);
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

    m_recipient->setObjectName(named(index, "RecipientBox"));
    m_recipient->setEditable(true);
    m_recipient->setInsertPolicy(QComboBox::NoInsert);
    // No completion: it would lengthen a typed number to a stored entry in
    // this box alone. What the box shows is what is typed, in all three
    // boxes alike, and what is sent; entries are chosen from the list.
    // Removed before the model is set, so no completer ever indexes the book.
    m_recipient->setCompleter(nullptr);
    m_recipient->setModel(&phoneBook);
    // Sized for a fixed number of characters rather than by measuring every
    // entry, and the list draws every row at one height: a phone book of
    // 100,000 entries costs the window no more to show than an empty one.
    m_recipient->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_recipient->setMinimumContentsLength(kRecipientBoxCharacters);
    // The entries carry no icon: without this the box is made tall enough
    // for one, two pixels taller than a combo box of text.
    m_recipient->setIconSize(QSize(0, 0));
    if (auto *list = qobject_cast<QListView *>(m_recipient->view()))
        list->setUniformItemSizes(true);
    // Room for a long list of recipients separated by ";"; a paste of a whole
    // document is cut here rather than laid out in three boxes.
    m_recipient->lineEdit()->setMaxLength(kMaxRecipientTextLength);
    m_recipient->setCurrentIndex(-1);
    m_recipient->setAccessibleName(title);
    m_recipient->lineEdit()->setAccessibleName(title);

    m_add->setObjectName(named(index, "AddRecipientButton"));
    m_add->setIcon(newRecipientIcon());
    m_add->setToolTip(tr("New recipient"));
    m_add->setAccessibleName(tr("New recipient"));
    m_add->setText(tr("New recipient"));

    m_delete->setObjectName(named(index, "DeleteRecipientButton"));
    m_delete->setIcon(deleteRecipientIcon());
    m_delete->setToolTip(tr("Delete recipient"));
    m_delete->setAccessibleName(tr("Delete recipient"));
    m_delete->setText(tr("Delete recipient"));

    m_send->setObjectName(sendButtonName);
    m_send->setAccessibleName(sendCaption);

    m_cancel->setObjectName(named(index, "CancelButton"));
    m_cancel->setAccessibleName(tr("Cancel"));
    m_cancel->setEnabled(false);

    m_hint->setObjectName(named(index, "RecipientHint"));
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
