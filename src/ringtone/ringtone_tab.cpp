#include "ringtone/ringtone_tab.h"

#include "base/settings_state.h"
#include "base/prompter.h"
#include "base/prompter.h"
#include "base/text_file.h"
#include "recipients/recipient_frame.h"
#include "ringtone/ringtone_request.h"
#include "service/request_builder.h"
#include "service/transmission.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmora {

RingtoneTab::RingtoneTab(const TabContext &context, QWidget *parent)
    : TabPage(context, int(TabIndex::Ringtone), parent)
    , m_phone(new QLabel(this))
    , m_title(new QLabel(m_phone))
    , m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("tabRingtone"));

    m_phone->setObjectName(QStringLiteral("ringtonePhone"));
    m_phone->setAccessibleName(tr("Ringtone preview"));
    m_title->setObjectName(QStringLiteral("songTitleLabel"));
    setUpPhonePreview(m_phone, m_title, Qt::AlignCenter);
    // A song title is whatever the user pasted; it must never be read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(QString::fromLatin1(kSongTitlePlaceholder));
    m_title->setAccessibleName(tr("Song title"));

    m_text->setObjectName(QStringLiteral("ringtoneEdit"));
    m_text->setAccessibleName(tr("Ringtone"));
    m_text->setTabChangesFocus(true);
    m_text->setPlainText(QString::fromLatin1(kRingtonePlaceholder));

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        return b;
    };
    QPushButton *ok = button("convertRingtoneButton", tr("OK"));
    QPushButton *clear = button("clearRingtoneButton", tr("CLEAR"));
    QPushButton *open = button("openRingtoneButton", tr("Open File"));
    QPushButton *library = button("ringtoneLibraryButton", tr("Ringtone Library"));

    // The phone on the left, everything the user works with on the right.
    auto *layout = new QHBoxLayout(this);
    auto *phoneColumn = new QVBoxLayout;
    phoneColumn->addWidget(m_phone);
    phoneColumn->addStretch(1);
    layout->addLayout(phoneColumn);
    auto *right = new QVBoxLayout;
    right->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    buttons->addWidget(open);
    buttons->addStretch(1);
    right->addLayout(buttons);
    addRecipientFrame(right, tr("Send Ringtone To"), QStringLiteral("sendRingtoneButton"), tr("Send Ringtone Now"));
    addCommonButtons(right, library);
    layout->addLayout(right, 1);
    sendButton()->setEnabled(false);

    // The conversion runs to its end inside this handler, on the one UI
    // thread, so a second "OK" cannot start one while it runs.
    connect(ok, &QPushButton::clicked, this, &RingtoneTab::convertRingtone);
    connect(clear, &QPushButton::clicked, this, &RingtoneTab::clearRingtone);
    connect(open, &QPushButton::clicked, this, &RingtoneTab::openRingtoneFile);
    connect(sendButton(), &QPushButton::clicked, this, &RingtoneTab::sendRingtone);
}

void RingtoneTab::refreshSendButton()
{
    sendButton()->setEnabled(m_conversion.isReady() && !m_context.transmission.busy());
}

void RingtoneTab::convertRingtone()
{
    const RingtoneResult result = m_conversion.convertChecked(m_text->toPlainText());
    if (result.refusal != RingtoneRefusal::None) {
        const RingtoneMessageBox box = refusalMessage(result.refusal);
        m_context.prompter.message(this, MessageIcon::None, box.title, box.text);
    } else if (m_conversion.isReady()) {
        m_title->setText(tr("Ringtone") + u'\n' + m_conversion.songTitle());
    }
    // A refused text leaves nothing that may be sent.
    refreshSendButton();
}

void RingtoneTab::clearRingtone()
{
    m_conversion.invalidate();
    m_title->setText(QString::fromLatin1(kSongTitlePlaceholder));
    m_text->clear();
    sendButton()->setEnabled(false);
}

void RingtoneTab::openRingtoneFile()
{
    const QString path = chooseFile(QString::fromLatin1(kOpenRingtoneTitle), QString::fromLatin1(kRingtoneFileFilter));
    if (path.isEmpty())
        return;

    // An unreadable or empty file leaves the box empty; one too large to be a
    // ringtone is refused and the box keeps what it holds.
    const RingtoneFile file = readRingtoneFile(path);
    if (file.refusal != RingtoneRefusal::None) {
        const RingtoneMessageBox box = refusalMessage(file.refusal);
        m_context.prompter.message(this, MessageIcon::None, box.title, box.text);
        return;
    }
    m_text->setPlainText(file.text);
}

void RingtoneTab::sendRingtone()
{
    if (m_context.transmission.busy())
        return;
    if (!m_conversion.isReady()) {
        // Nothing converted to send: a message field without ringtone data.
        refreshSendButton();
        return;
    }
    const std::optional<QString> recipient = recipientNumber();
    if (!recipient)
        return;
    const QString number = *recipient;
    const QString hex = m_conversion.hex();
    const TabContext context = m_context;
    context.transmission.start(MessageKind::Ringtone, context.settings.useHttps, [context, number, hex] {
        return QList<ServiceRequest>{buildRingtoneRequest(context.service, context.settings, number, hex)};
    });
}

} // namespace pelmora
