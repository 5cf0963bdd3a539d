#include "compose/large_paste_text_edit.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace pelmora {

namespace {

// Where a piece of at most `length` characters of text may end: after its
// last line break when it has one, never inside a surrogate pair or between
// CR and LF.
qsizetype pieceEnd(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text.size();
    const qsizetype lineEnd = text.lastIndexOf(u'\n', length - 1);
    if (lineEnd >= length / 2)
        return lineEnd + 1;
    qsizetype end = length;
    if (text.at(end).isLowSurrogate() || (text.at(end) == u'\n' && text.at(end - 1) == u'\r'))
        --end;
    return end;
}

} // namespace

LargePasteTextEdit::LargePasteTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    m_pieces.setInterval(0);
    connect(&m_pieces, &QTimer::timeout, this, &LargePasteTextEdit::insertNextPiece);
}

void LargePasteTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (insertionPending())
        return;
    if (isReadOnly() || !source || !source->hasText() || source->text().size() <= kPieceLength) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    m_rest = source->text();
    // The first piece replaces the selection and opens the edit the others join.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const qsizetype end = pieceEnd(m_rest, kPieceLength);
    cursor.insertFragment(QTextDocumentFragment::fromPlainText(m_rest.left(end)));
    cursor.endEditBlock();
    m_rest.remove(0, end);
    m_position = cursor.position();
    m_revision = document()->revision();
    setReadOnly(true);
    m_pieces.start();
}

void LargePasteTextEdit::insertNextPiece()
{
    insertPiece(kPieceLength);
}

void LargePasteTextEdit::insertPiece(qsizetype length)
{
    // Someone else changed the text: the position no longer means anything.
    if (document()->revision() != m_revision || m_position > document()->characterCount() - 1) {
        m_rest.clear();
        endInsertion();
        return;
    }
    QTextCursor cursor(document());
    cursor.setPosition(m_position);
    const qsizetype end = pieceEnd(m_rest, length);
    cursor.joinPreviousEditBlock();
    cursor.insertFragment(QTextDocumentFragment::fromPlainText(m_rest.left(end)));
    cursor.endEditBlock();
    m_rest.remove(0, end);
    m_position = cursor.position();
    m_revision = document()->revision();
    if (!insertionPending()) {
        setTextCursor(cursor);
        endInsertion();
        ensureCursorVisible();
    }
}

void LargePasteTextEdit::finishInsertion()
{
    if (insertionPending())
        insertPiece(m_rest.size());
}

void LargePasteTextEdit::endInsertion()
{
    m_pieces.stop();
    m_rest = QString();
    setReadOnly(false);
    emit insertionFinished();
}

} // namespace pelmora
