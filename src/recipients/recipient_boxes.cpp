#include "recipients/recipient_boxes.h"

#include "recipients/new_recipient_dialog.h"
#include "recipients/phone_book.h"
#include "recipients/recipient_frame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace pelmora {

RecipientBoxes::RecipientBoxes(QList<RecipientFrame *> frames, PhoneBook &phoneBook, Prompter &prompter,
                               QString countryFile, QObject *parent)
    : QObject(parent)
    , m_frames(std::move(frames))
    , m_phoneBook(phoneBook)
    , m_prompter(prompter)
    , m_countryFile(std::move(countryFile))
{
    for (RecipientFrame *frame : std::as_const(m_frames))
        wire(frame);
    followPhoneBook();
}

void RecipientBoxes::followPhoneBook()
{
    // The boxes handle the insertion first (they were given the model before),
    // then these put back what the boxes showed; a box added later is given
    // the model later, so these go after it again.
    disconnect(&m_phoneBook, &QAbstractItemModel::rowsAboutToBeInserted, this, nullptr);
    disconnect(&m_phoneBook, &QAbstractItemModel::rowsInserted, this, nullptr);
    connect(&m_phoneBook, &QAbstractItemModel::rowsAboutToBeInserted, this, &RecipientBoxes::rememberUnselectedTexts);
    connect(&m_phoneBook, &QAbstractItemModel::rowsInserted, this, &RecipientBoxes::restoreUnselectedTexts);
}

void RecipientBoxes::wire(RecipientFrame *frame)
{
    // Choosing an entry from a list copies nothing; every edit by the user
    // (typing, deleting, pasting, undo) copies what the box now shows.
    connect(frame->recipientBox()->lineEdit(), &QLineEdit::textEdited, this,
            [this, frame] { mirrorTypedText(frame, frame->recipientText()); });
    connect(frame->deleteButton(), &QAbstractButton::clicked, this,
            [this, frame] { deleteChosenEntry(int(m_frames.indexOf(frame))); });
    connect(frame->addButton(), &QAbstractButton::clicked, this, &RecipientBoxes::showNewRecipientDialog);
}

void RecipientBoxes::addFrame(RecipientFrame *frame)
{
    m_frames.append(frame);
    wire(frame);
    followPhoneBook();
    if (m_phoneBook.count() > 0)
        frame->recipientBox()->setCurrentIndex(0);
}

void RecipientBoxes::setCompleteFrames(std::function<void()> completeFrames)
{
    m_completeFrames = std::move(completeFrames);
}

void RecipientBoxes::completeFrames()
{
    if (m_completeFrames)
        m_completeFrames();
}

void RecipientBoxes::mirrorTypedText(RecipientFrame *source, const QString &text)
{
    completeFrames();
    for (RecipientFrame *frame : std::as_const(m_frames)) {
        if (frame != source)
            frame->recipientBox()->setEditText(text);
    }
}

void RecipientBoxes::rememberUnselectedTexts()
{
    m_unselectedTexts.clear();
    for (RecipientFrame *frame : std::as_const(m_frames)) {
        const QComboBox *box = frame->recipientBox();
        m_unselectedTexts.append(box->currentIndex() < 0 ? std::optional<QString>(box->currentText()) : std::nullopt);
    }
}

void RecipientBoxes::restoreUnselectedTexts()
{
    // A combo box selects the first row that arrives in an empty list, which
    // would replace a typed recipient: adding an entry changes only the lists.
    for (qsizetype i = 0; i < m_frames.size() && i < m_unselectedTexts.size(); ++i) {
        QComboBox *box = m_frames[i]->recipientBox();
        if (!m_unselectedTexts[i] || box->currentIndex() < 0)
            continue;
        box->setCurrentIndex(-1);
        box->setEditText(*m_unselectedTexts[i]);
    }
    m_unselectedTexts.clear();
}

void RecipientBoxes::selectFirstEntry()
{
    if (m_phoneBook.count() == 0)
        return;
    for (RecipientFrame *frame : std::as_const(m_frames))
        frame->recipientBox()->setCurrentIndex(0);
}

void RecipientBoxes::deleteChosenEntry(int frameIndex)
{
    completeFrames();
    if (m_phoneBook.count() == 0 || frameIndex < 0 || frameIndex >= m_frames.size())
        return;
    m_phoneBook.removeAt(selectedEntry(m_frames[frameIndex]->recipientBox()));
    for (RecipientFrame *frame : std::as_const(m_frames))
        frame->recipientBox()->setCurrentIndex(m_phoneBook.count() > 0 ? 0 : -1);
}

void RecipientBoxes::showNewRecipientDialog()
{
    completeFrames();
    // A closed dialog is on its way out (deleted on close); it is not reused.
    if (!m_dialog || m_dialog->isHidden()) {
        QWidget *owner = m_frames.isEmpty() ? nullptr : m_frames.first()->window();
        m_dialog = new NewRecipientDialog(m_phoneBook, m_prompter, m_countryFile, owner);
        connect(m_dialog, &NewRecipientDialog::closing, this, &RecipientBoxes::onDialogClosed);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void RecipientBoxes::onDialogClosed()
{
    // Leaving the dialog with nothing chosen shows the first entry.
    if (m_frames.isEmpty())
        return;
    const QComboBox *first = m_frames.first()->recipientBox();
    if (first->count() > 0 && selectedEntry(first) < 0) {
        for (RecipientFrame *frame : std::as_const(m_frames))
            frame->recipientBox()->setCurrentIndex(0);
    }
}

} // namespace pelmora
