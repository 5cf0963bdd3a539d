#include "compose/large_paste_text_edit.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// A box that pastes from a given text as the clipboard would hand it over.
class Box : public LargePasteTextEdit
{
public:
    void pasteText(const QString &text)
    {
        QMimeData clipboard;
        clipboard.setText(text);
        insertFromMimeData(&clipboard);
    }
};

// 200,000 characters: lines, one line longer than a piece, and characters
// outside the BMP (surrogate pairs) and CR LF at every possible cut.
QString largeText()
{
    QString text;
    while (text.size() < 60000)
        text += QStringLiteral("8c6,8e6,8g6 \U0001F3B5\r\n");
    text += QString(70000, u'x') + QStringLiteral("\U0001F3B5\U0001F3B5");
    while (text.size() < 200000)
        text += QStringLiteral("line \u00E5\u20AC\n");
    return text;
}

TEST(LargePasteTextEdit, ALargePasteGoesInPieceByPieceAsOneUndoStep)
{
    Box box;
    box.setPlainText(QStringLiteral("Head:d=4,o=5,b=125:"));
    QTextCursor at = box.textCursor();
    at.movePosition(QTextCursor::End);
    box.setTextCursor(at);
    QSignalSpy finished(&box, &LargePasteTextEdit::insertionFinished);

    const QString pasted = largeText();
    box.pasteText(pasted);
    // The window gets its turn before the whole text is in, and nobody types meanwhile.
    EXPECT_TRUE(box.insertionPending());
    EXPECT_TRUE(box.isReadOnly());
    EXPECT_LT(box.toPlainText().size(), pasted.size());
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(box.insertionPending());
    EXPECT_FALSE(box.isReadOnly());

    // Exactly what the box would hold after an ordinary paste.
    QPlainTextEdit reference;
    reference.setPlainText(QStringLiteral("Head:d=4,o=5,b=125:"));
    QTextCursor end = reference.textCursor();
    end.movePosition(QTextCursor::End);
    end.insertFragment(QTextDocumentFragment::fromPlainText(pasted));
    EXPECT_EQ(box.toPlainText(), reference.toPlainText());
    EXPECT_EQ(box.textCursor().position(), box.document()->characterCount() - 1);

    box.undo();
    EXPECT_EQ(box.toPlainText(), QStringLiteral("Head:d=4,o=5,b=125:"));
    box.redo();
    EXPECT_EQ(box.toPlainText(), reference.toPlainText());
}

TEST(LargePasteTextEdit, ASmallPasteGoesInAtOnce)
{
    Box box;
    box.pasteText(QStringLiteral("abc:d=4:8c"));
    EXPECT_FALSE(box.insertionPending());
    EXPECT_EQ(box.toPlainText(), QStringLiteral("abc:d=4:8c"));
}

TEST(LargePasteTextEdit, FinishingInsertsTheRestAtOnce)
{
    Box box;
    const QString pasted = largeText();
    box.pasteText(pasted);
    ASSERT_TRUE(box.insertionPending());
    box.finishInsertion();
    EXPECT_FALSE(box.insertionPending());
    EXPECT_FALSE(box.isReadOnly());
    EXPECT_EQ(box.toPlainText().size(), QPlainTextEdit(pasted).toPlainText().size());
}

TEST(LargePasteTextEdit, TextSetMeanwhileDropsTheRest)
{
    Box box;
    QSignalSpy finished(&box, &LargePasteTextEdit::insertionFinished);
    box.pasteText(largeText());
    ASSERT_TRUE(box.insertionPending());
    box.setPlainText(QStringLiteral("set by the program"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("set by the program"));
    EXPECT_FALSE(box.isReadOnly());
}

} // namespace
