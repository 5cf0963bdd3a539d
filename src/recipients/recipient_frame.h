#pragma once

#include <QGroupBox>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace pelmora {

class PhoneBook;

// The entry selected in a recipient box, or -1: text typed over an entry is
// no selection of it.
int selectedEntry(const QComboBox *box);

// The recipient frame of one tab: the recipient box over the shared phone
// book, "New recipient", "Delete recipient", the tab's send button and its
// "Cancel". Controls are named after the tab (messageRecipientBox, ringtoneCancelButton, ...).
class RecipientFrame : public QGroupBox
{
    Q_OBJECT

public:
    RecipientFrame(int index, const QString &title, PhoneBook &phoneBook, const QString &sendButtonName,
                   const QString &sendCaption, QWidget *parent = nullptr);

    int index() const { return m_index; }
    QComboBox *recipientBox() const { return m_recipient; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *deleteButton() const { return m_delete; }
    QString recipientText() const;

private:
    int m_index;
    QComboBox *m_recipient;
    QToolButton *m_add;
    QToolButton *m_delete;
    QPushButton *m_send;
    QPushButton *m_cancel;
    QLabel *m_hint;
};

} // namespace pelmora
