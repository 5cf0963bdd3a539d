#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>

namespace pelmora {

// A plain-text box that holds at most `limit` characters, a line break
// counting two (it goes out as CR LF). What would pass the limit is refused
// before it is inserted: a key that does not fit does nothing, and a paste,
// a drop or an input-method text keeps its beginning, cut in one operation.
// The undo history therefore only holds texts within the limit, and Ctrl+Z
// gives back the text as it was before an edit. Text the program sets or
// inserts is held to the limit as well.
class LengthLimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LengthLimitedTextEdit(int limit, QWidget *parent = nullptr);

    int limit() const { return m_limit; }

    // Characters as counted for the limit: a line break counts two.
    static int countedLength(QStringView text);
    // The longest beginning of text (line breaks as the box holds them) that
    // counts at most room characters.
    static QString fittingBeginning(const QString &text, int room);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Characters left for an insertion that replaces the selection.
    int room() const;
    void holdProgramText();

    int m_limit;
    // The text after the last change: what an edit added is what differs from it.
    QString m_before;
};

} // namespace pelmora
