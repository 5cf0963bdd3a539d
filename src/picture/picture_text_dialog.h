#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pelmora {

struct PictureBuffer;

// The text that goes with a picture message, at most 120
// characters. It edits messageText of the buffer it is given.
class PictureTextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PictureTextDialog(PictureBuffer &buffer, QWidget *parent = nullptr);

    QPlainTextEdit *textBox() const { return m_text; }

    void confirm();
    void clearText();
    void discard();

private:
    void onTextChanged();

    PictureBuffer &m_buffer;
    QPlainTextEdit *m_text;
    QLabel *m_counter;
};

} // namespace pelmora
