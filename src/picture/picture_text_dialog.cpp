#include "picture/picture_text_dialog.h"

#include "base/result_label.h"
#include "compose/length_limited_text_edit.h"
#include "picture/picture_buffer.h"
#include "picture/picture_message.h"
#include "picture/picture_texts.h"
#include "base/window_placement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmora {

PictureTextDialog::PictureTextDialog(PictureBuffer &buffer, QWidget *parent)
    : QDialog(parent)
    , m_buffer(buffer)
    // Typing stops at the limit and a paste keeps its beginning; a line
    // break is CR LF, two of the characters.
    , m_text(new LengthLimitedTextEdit(kPictureMessageTextLimit, this))
    , m_counter(new QLabel(this))
{
    setObjectName(QStringLiteral("pictureTextDialog"));
    setWindowTitle(QString::fromLatin1(picturetext::kTextDialogCaption));
    // Modal for the whole program, but shown without a nested event loop.
    setWindowModality(Qt::ApplicationModal);

    auto *label = new QLabel(QString::fromLatin1(picturetext::kTextDialogLabel), this);
    label->setObjectName(QStringLiteral("pictureTextCaption"));
    label->setBuddy(m_text);
    m_text->setObjectName(QStringLiteral("pictureTextEdit"));
    m_text->setAccessibleName(label->text());
    m_text->setTabChangesFocus(true);
    m_counter->setObjectName(QStringLiteral("pictureTextCounter"));
    setUpResultLabel(m_counter, tr("Characters"));

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *ok = button("okButton", tr("OK"));
    QPushButton *clear = button("clearButton", tr("Clear"));
    QPushButton *cancel = button("cancelButton", tr("Cancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_counter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(320, 200);

    connect(m_text, &QPlainTextEdit::textChanged, this, &PictureTextDialog::onTextChanged);
    connect(ok, &QPushButton::clicked, this, &PictureTextDialog::confirm);
    connect(clear, &QPushButton::clicked, this, &PictureTextDialog::clearText);
    connect(cancel, &QPushButton::clicked, this, &PictureTextDialog::discard);

    // Load: the text so far, its count, centred on the screen.
    QString stored = m_buffer.messageText;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(stored);
    onTextChanged();
    centreOnScreen(this);
}

namespace {

// The text as it is stored and sent: a line break is CR LF, two characters
// of the 120, as in every text box of the program.
QString withCrLf(const QString &boxText)
{
    QString text = boxText;
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

void PictureTextDialog::onTextChanged()
{
    showResult(m_counter, pictureMessageCounterText(LengthLimitedTextEdit::countedLength(m_text->toPlainText())));
}

void PictureTextDialog::confirm()
{
    m_buffer.messageText = withCrLf(m_text->toPlainText());
    accept();
}

void PictureTextDialog::clearText()
{
    // At once: a Cancel afterwards does not bring the text back.
    m_text->clear();
    m_buffer.messageText.clear();
}

void PictureTextDialog::discard()
{
    reject();
}

} // namespace pelmora
