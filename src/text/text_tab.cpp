/*
 * Builds the instant-message tab: a plain-text box that refuses input past kMaxLength counted
 * characters, a phone picture with a smaller preview label inside it, a read-only counter, a flash
 * option, a clear button and the recipient frame with its send button. Every change to the text
 * runs onMessageChanged, which updates preview, counter and send button together.
 * refreshSendButton enables send only when there is counted text and the shared transmission
 * controller is not busy. sendMessage gives the message, its recipients and the protocol choice to
 * the context's sender, together with a callback that turns one number into its request list.
 */
#include "text/text_tab.h"

#include "base/settings_state.h"
#include "base/prompter.h"
#include "base/result_label.h"
#include "compose/length_limited_text_edit.h"
#include "recipients/recipient_frame.h"
#include "service/request_builder.h"
#include "compose/batch_sender.h"
#include "service/transmission.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmora {

// The preview label is created as a child of the phone label, not of the tab, so it sits inside
// the phone picture.
TextTab::TextTab(const TabContext &context, QWidget *parent)
    : TabPage(context, int(TabIndex::Message), parent)
    , m_phone(new QLabel(this))
    , m_preview(new QLabel(m_phone))
    // What does not fit is refused, as a text box with a length limit does.
    , m_text(new LengthLimitedTextEdit(kMaxLength, this))
    , m_counter(new QLineEdit(this))
    , m_flash(new QCheckBox(tr("Send as flash"), this))
{
    setObjectName(QStringLiteral("tabMessage"));

    m_phone->setObjectName(QStringLiteral("messagePhone"));
    m_phone->setAccessibleName(tr("Message preview"));
    m_preview->setObjectName(QStringLiteral("messagePreview"));
    setUpPhonePreview(m_phone, m_preview, Qt::AlignLeft | Qt::AlignTop);
    QFont small = m_preview->font();
    // The preview font is 80% of its default size, so a 10 pt font becomes 8 pt.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_preview->setFont(small);
    m_preview->setText(QStringLiteral("Your Message  here ..."));
    // The message exactly as typed: "<b>" is three characters of it, not markup.
    setUpResultLabel(m_preview, tr("Message preview"));

    m_text->setObjectName(QStringLiteral("messageEdit"));
    m_text->setAccessibleName(tr("Message"));
    m_text->setTabChangesFocus(true);
    // The placeholder is set before textChanged is connected further down, so it does not run
    // onMessageChanged. Preview and counter keep their fixed start texts until activate() calls
    // onMessageChanged.
    m_text->setPlainText(QString::fromLatin1(kMessagePlaceholder));

    m_counter->setObjectName(QStringLiteral("characterCounter"));
    m_counter->setReadOnly(true);
    m_counter->setAccessibleName(tr("Characters in message"));
    // Shows 0 even though the box holds the placeholder; activate() corrects it. The "(160)" is
    // literal text matching kMaxLength.
    m_counter->setText(QStringLiteral("0 characters in message (160)"));

    m_flash->setObjectName(QStringLiteral("flashCheckBox"));
    m_flash->setAccessibleName(m_flash->text());

    auto *clear = new QPushButton(tr("Clear Message"), this);
    clear->setObjectName(QStringLiteral("clearMessageButton"));
    clear->setAccessibleName(clear->text());

    // The phone on the left, everything the user works with on the right.
    auto *layout = new QHBoxLayout(this);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("messagePhoneFrame"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_phone);
    frameLayout->addStretch(1);
    layout->addWidget(frame);
    auto *right = new QVBoxLayout;
    right->addWidget(m_text, 1);
    right->addWidget(m_counter);
    auto *options = new QHBoxLayout;
    options->addWidget(m_flash);
    options->addStretch(1);
    options->addWidget(clear);
    right->addLayout(options);
    addRecipientFrame(right, tr("Send Message To"), QStringLiteral("sendMessageButton"), tr("Send Instant Message Now"));
    addCommonButtons(right);
    layout->addLayout(right, 1);

    connect(m_text, &QPlainTextEdit::textChanged, this, &TextTab::onMessageChanged);
    connect(clear, &QPushButton::clicked, this, &TextTab::clearMessage);
    // Send goes to sendMessage, which checks the busy state again before it does anything.
    connect(sendButton(), &QPushButton::clicked, this, &TextTab::sendMessage);
}

int TextTab::countedLength(const QString &text)
{
    // Counts the same way as the box's own limit, so the counter and the refusal of extra
    // characters always agree; with a line break counting two, "ab\ncd" counts 6.
    return LengthLimitedTextEdit::countedLength(text);
}

void TextTab::onMessageChanged()
{
    const QString text = m_text->toPlainText();
    const int length = countedLength(text);
    // The preview gets the raw text; the result-label setup in the constructor keeps markup-like
    // text literal.
    showResult(m_preview, text);
    m_counter->setText(QString::number(length) + QStringLiteral(" characters in message (160)"));
    // Run on every edit, so emptying the box disables send at once.
    refreshSendButton();
}

void TextTab::refreshSendButton()
{
    // Never re-enabled while a transmission is under way.
    sendButton()->setEnabled(countedLength(m_text->toPlainText()) > 0 && !m_context.transmission.busy());
}

void TextTab::activate()
{
    // Selecting everything lets the first keystroke replace the placeholder. The onMessageChanged
    // call then brings preview and counter in line with the box.
    m_text->selectAll();
    m_text->setFocus();
    onMessageChanged();
}

void TextTab::clearMessage()
{
    m_text->clear();
    m_text->setFocus();
}

void TextTab::editMessage(const QString &text, bool flash)
{
    // setPlainText emits textChanged, so preview, counter and send button follow with no extra
    // call.
    m_text->setPlainText(text);
    m_flash->setChecked(flash);
}

void TextTab::sendMessage()
{
    // Repeats the disabled-button rule, so a click that slips through during a transmission does
    // nothing.
    if (m_context.transmission.busy())
        return;
    const QList<Recipient> to = recipients();
    // With no recipients nothing is sent and no message is shown.
    if (to.isEmpty())
        return;
    const QString text = m_text->toPlainText();
    const bool flash = m_flash->isChecked();
    OutgoingMessage message;
    message.kind = flash ? SendKind::Flash : SendKind::Text;
    message.text = text;
    // The context copy, text and flash choice are captured by value at click time. Later edits to
    // the box or the checkbox do not change requests the sender has still to build.
    const TabContext context = m_context;
    context.sender.send(message, to, context.settings.useHttps, [context, text, flash](const QString &number) {
        // Each number gets a single request, flash or plain text by the checkbox, wrapped in a
        // one-element list.
        const ServiceRequest request = flash
            ? buildFlashRequest(context.service, context.settings, number, text)
            : buildTextRequest(context.service, context.settings, number, text);
        return QList<ServiceRequest>{request};
    });
}

} // namespace pelmora
