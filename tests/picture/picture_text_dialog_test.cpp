#include "picture/picture_buffer.h"
#include "picture/picture_text_dialog.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace pelmora;

namespace {

struct PasteCase
{
    const char *name;
    const char *stored;   // the picture message's text when the dialog opens
    const char *pasted;   // one piece of the paste
    int repeat;           // pieces in the paste
    const char *shown;    // the box after the paste, before the paste's kept part
    int kept;             // characters of the paste that stay
    const char *counter;
};

class PictureTextPaste : public ::testing::TestWithParam<PasteCase>
{
protected:
    void SetUp() override
    {
        buffer.messageText = QString::fromLatin1(GetParam().stored);
        dialog = std::make_unique<PictureTextDialog>(buffer);
        text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("pictureTextEdit"));
        counter = dialog->findChild<QLabel *>(QStringLiteral("pictureTextCounter"));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(counter, nullptr);
    }

    PictureBuffer buffer;
    std::unique_ptr<PictureTextDialog> dialog;
    QPlainTextEdit *text = nullptr;
    QLabel *counter = nullptr;
};

// A paste of any size is cut once to the 120 characters (a line break counts
// two, as it goes out as CR LF); Ctrl+Z gives back the text before it.
TEST_P(PictureTextPaste, KeepsWhatFitsAndUndoesInOneStep)
{
    const PasteCase &c = GetParam();
    const QString before = QString::fromLatin1(c.shown);
    ASSERT_EQ(text->toPlainText(), before);
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    const QString pasted = QString::fromLatin1(c.pasted).repeated(c.repeat);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);

    const QString kept = before + pasted.left(c.kept);
    EXPECT_EQ(text->toPlainText(), kept);
    EXPECT_EQ(counter->text(), QString::fromLatin1(c.counter));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(counter)->text(QAccessible::Name), QString::fromLatin1(c.counter));

    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), before);
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text->toPlainText(), kept);

    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    QString stored = kept;
    stored.replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(buffer.messageText, stored);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, PictureTextPaste,
    ::testing::Values(PasteCase{"QuarterMillionIntoAnEmptyBox", "", "x", 256000, "", 120, "120 character (max 120)"},
                      // The stored CR LF is one line break in the box and two of the 120.
                      PasteCase{"QuarterMillionAfterAStoredLineBreak", "Hi\r\nthere", "x", 256000, "Hi\nthere", 111,
                                "120 character (max 120)"},
                      // 24 lines of "abc" count 5 each and fill the 120 exactly.
                      PasteCase{"ALineBreakFillsTheLastTwoPlaces", "", "abc\n", 100, "", 96, "120 character (max 120)"},
                      // After "x" and 23 lines, "abc" makes 119: the line break would be 121.
                      PasteCase{"ALineBreakThatDoesNotFit", "x", "abc\n", 100, "x", 95, "119 character (max 120)"}),
    [](const ::testing::TestParamInfo<PasteCase> &row) { return std::string(row.param.name); });

} // namespace
