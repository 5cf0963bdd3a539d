/*
 * Ties the tab widget and the Edit menu's Cut, Copy and Paste to the text box of the current tab:
 * the message box on tab 0, the ringtone box on tab 1, and none on the picture tab. target() picks
 * the box. updateEditActions enables Cut and Copy only with a selection and Paste only with text
 * on the clipboard, and it reruns on every tab, selection or clipboard change and when the menu
 * opens. A tab switch also moves the focus into the new tab, selecting a placeholder whole. The
 * ringtone box and picture control may be null at first and arrive through
 * setRingtoneAndPictureControls.
 */
#include "app/edit_menu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace pelmora {

bool isMessagePlaceholder(const QString &text)
{
    // An exact match: any edit, even one added character, makes it ordinary text.
    return text == u"Your Message here ...";
}

bool isRingtonePlaceholder(const QString &text)
{
    return text.contains(u"Paste the RTTTL ring");
}

namespace {

// Everything selected, so the first keystroke or paste replaces the placeholder.
void focusBox(QPlainTextEdit *box, bool (*isPlaceholder)(const QString &))
{
    // A box not yet built is null; nothing happens.
    if (!box)
        return;
    if (isPlaceholder(box->toPlainText()))
        box->selectAll();
    box->setFocus(Qt::TabFocusReason);
}

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Only text counts: an image on the clipboard leaves Paste disabled.
    return data && data->hasText();
}

} // namespace

EditMenu::EditMenu(const Controls &controls, QObject *parent)
    : QObject(parent)
    , m_controls(controls)
{
    // Connected before the state update below, so the focus moves before the actions are updated;
    // -1 fills the unused previous-tab argument.
    connect(m_controls.tabs, &QTabWidget::currentChanged, this, [this](int) { focusCurrentTabBox(-1); });
    connect(m_controls.menu, &QMenu::aboutToShow, this, &EditMenu::updateEditActions);
    connect(m_controls.cut, &QAction::triggered, this, &EditMenu::cut);
    connect(m_controls.copy, &QAction::triggered, this, &EditMenu::copy);
    connect(m_controls.paste, &QAction::triggered, this, &EditMenu::paste);

    // A disabled action ignores its shortcut, so the states follow every
    // change that decides them, not only the opening of the menu.
    connect(m_controls.tabs, &QTabWidget::currentChanged, this, &EditMenu::updateEditActions);
    // A null ringtone box is connected later, in setRingtoneAndPictureControls.
    for (QPlainTextEdit *box : {m_controls.messageBox, m_controls.ringtoneBox}) {
        if (box)
            connect(box, &QPlainTextEdit::selectionChanged, this, &EditMenu::updateEditActions);
    }
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditMenu::updateEditActions);
    updateEditActions();
}

void EditMenu::setRingtoneAndPictureControls(QPlainTextEdit *ringtoneBox, QWidget *pictureFocus)
{
    m_controls.ringtoneBox = ringtoneBox;
    m_controls.pictureFocus = pictureFocus;
    connect(ringtoneBox, &QPlainTextEdit::selectionChanged, this, &EditMenu::updateEditActions);
    updateEditActions();
}

QPlainTextEdit *EditMenu::target() const
{
    // Index 2 and any other give null, which disables all three actions.
    switch (m_controls.tabs->currentIndex()) {
    case 0:
        return m_controls.messageBox;
    case 1:
        return m_controls.ringtoneBox;
    default:
        return nullptr;
    }
}

void EditMenu::focusCurrentTabBox(int /*previousTab*/)
{
    switch (m_controls.tabs->currentIndex()) {
    case 0:
        focusBox(m_controls.messageBox, isMessagePlaceholder);
        break;
    case 1:
        focusBox(m_controls.ringtoneBox, isRingtonePlaceholder);
        break;
    case 2:
        if (m_controls.pictureFocus)
            m_controls.pictureFocus->setFocus(Qt::TabFocusReason);
        break;
    default:
        break;
    }
}

void EditMenu::updateEditActions()
{
    const QPlainTextEdit *box = target();
    const bool selection = box && box->textCursor().hasSelection();
    m_controls.cut->setEnabled(selection);
    m_controls.copy->setEnabled(selection);
    m_controls.paste->setEnabled(box && clipboardHasText());
}

void EditMenu::cut()
{
    QPlainTextEdit *box = target();
    if (!box)
        return;
    QTextCursor cursor = box->textCursor();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The fragment turns paragraph separators back into line breaks.
    clipboard->setText(cursor.selection().toPlainText());
    // The cursor is a copy; setting it back moves the visible caret to where the text was removed.
    cursor.removeSelectedText();
    box->setTextCursor(cursor);
}

void EditMenu::copy()
{
    const QPlainTextEdit *box = target();
    if (!box)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(box->textCursor().selection().toPlainText());
}

void EditMenu::paste()
{
    QPlainTextEdit *box = target();
    if (!box)
        return;
    // The box's own paste, as Ctrl+V: a box with a length limit cuts the
    // clipboard's text before it goes in, so undo gives back the text before.
    box->paste();
}

} // namespace pelmora
