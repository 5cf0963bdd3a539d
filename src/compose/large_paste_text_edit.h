#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

namespace pelmora {

// A plain-text box without a length limit that takes a large paste or drop
// a piece at a time, one piece per turn of the event loop, so the window
// never waits for the whole text to be laid out at once. The pieces form one
// edit (one Undo step); the box is read-only until the last piece is in.
// Anything else that changes the text meanwhile (the program setting it)
// drops the pieces not yet inserted. A read-only box takes nothing, as any.
class LargePasteTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Texts up to this many characters go in at once, as in any text box.
    static constexpr qsizetype kPieceLength = 32 * 1024;

    explicit LargePasteTextEdit(QWidget *parent = nullptr);

    bool insertionPending() const { return !m_rest.isEmpty(); }
    // Inserts what is still pending at once (before the text is read).
    void finishInsertion();

signals:
    void insertionFinished();

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    void insertNextPiece();
    // Inserts the next piece at the pending position, joined to the paste's edit.
    void insertPiece(qsizetype length);
    void endInsertion();

    QString m_rest;          // what is still to be inserted
    int m_position = 0;      // where it goes
    int m_revision = -1;     // the document's revision after the last piece
    QTimer m_pieces;
};

} // namespace pelmora
