#include "compose/length_limited_text_edit.h"

#include "compose/send_rules.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace pelmora {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

int weightOf(QChar c)
{
    return isLineBreak(c) ? 2 : 1;
}

// Line breaks as the document will hold them: CR LF and a lone CR are one break.
QString asBoxText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The text a key press puts into the box, by the rule Qt's text controls
// apply: Ctrl and Ctrl+Shift make shortcuts, not text (Ctrl+Z may arrive
// with the text "z").
QString typedText(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ? QString() : QStringLiteral("\n");
    const QString text = event->text();
    if (text.isEmpty())
        return QString();
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return text;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return QString();
    if (first.isPrint() || first.category() == QChar::Other_PrivateUse || first.isHighSurrogate())
        return text;
    return QString();
}

} // namespace

LengthLimitedTextEdit::LengthLimitedTextEdit(int limit, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_limit(limit)
{
    // Text the program puts in (setPlainText, insertPlainText) comes by no
    // route of the user's; it is cut when the document reports it, before the
    // view lays it out.
    connect(document(), &QTextDocument::contentsChange, this, &LengthLimitedTextEdit::holdProgramText);
}

int LengthLimitedTextEdit::countedLength(QStringView text)
{
    // The rule pelmora-cli checks a text by, too.
    return countedMessageLength(text);
}

QString LengthLimitedTextEdit::fittingBeginning(const QString &text, int room)
{
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair stays whole or goes whole.
        const qsizetype step = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
        const int weight = step == 2 ? 2 : weightOf(text[end]);
        if (weight > room)
            break;
        room -= weight;
        end += step;
    }
    return text.left(end);
}

int LengthLimitedTextEdit::room() const
{
    const QTextCursor cursor = textCursor();
    // selectedText() gives a line break as U+2029, which counts two as well.
    return m_limit - countedLength(toPlainText()) + countedLength(cursor.selectedText());
}

void LengthLimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    // A key whose text does not fit does nothing.
    if (!isReadOnly()) {
        const QString typed = typedText(event);
        if (!typed.isEmpty() && countedLength(typed) > room()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LengthLimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && !event->commitString().isEmpty()) {
        const QString commit = asBoxText(event->commitString());
        const QString fitting = fittingBeginning(commit, room());
        if (fitting.size() != event->commitString().size()) {
            QInputMethodEvent shortened(event->preeditString(), event->attributes());
            shortened.setCommitString(fitting, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&shortened);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void LengthLimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString fitting = fittingBeginning(asBoxText(source->text()), room());
    if (fitting.isEmpty() && !textCursor().hasSelection())
        return;
    QMimeData shortened;
    shortened.setText(fitting);
    QPlainTextEdit::insertFromMimeData(&shortened);
}

void LengthLimitedTextEdit::holdProgramText()
{
    QTextDocument *doc = document();
    // toPlainText() maps every document position to one character.
    const QString text = doc->toPlainText();
    if (countedLength(text) <= m_limit) {
        m_before = text;
        return;
    }

    // What the edit brought: the part of the text between what it shares with
    // the text before at its start and at its end. The positions reported with
    // the signal are not used; Qt widens them to whole blocks in some edits.
    const qsizetype shorter = std::min(text.size(), m_before.size());
    qsizetype head = 0;
    while (head < shorter && text[head] == m_before[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && text[text.size() - 1 - tail] == m_before[m_before.size() - 1 - tail])
        ++tail;
    const qsizetype insertedEnd = text.size() - tail;
    const QString inserted = text.sliced(head, insertedEnd - head);
    const int room = m_limit - (countedLength(text) - countedLength(inserted));
    const qsizetype keptEnd = head + fittingBeginning(inserted, room).size();

    QTextCursor cursor(doc);
    cursor.joinPreviousEditBlock();
    cursor.setPosition(static_cast<int>(keptEnd));
    cursor.setPosition(static_cast<int>(insertedEnd), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    m_before = doc->toPlainText();
}

} // namespace pelmora
