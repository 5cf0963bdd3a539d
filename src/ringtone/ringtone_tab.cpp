#include "ringtone/ringtone_tab.h"

#include "app/main_window.h"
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

RingtoneTab::RingtoneTab(MainWindow &window, QWidget *parent)
    : TabPage(window, 1, parent)
    , m_phone(new QLabel(this))
    , m_title(new QLabel(m_phone))
    , m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("tabRingtone"));

    m_phone->setObjectName(QStringLiteral("picPhoneRing"));
    m_phone->setAccessibleName(tr("Ringtone preview"));
    m_title->setObjectName(QStringLiteral("lblRing"));
    setUpPhonePreview(m_phone, m_title, Qt::AlignCenter);
    // A song title is whatever the user pasted; it must never be read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(QString::fromLatin1(kSongTitlePlaceholder));
    m_title->setAccessibleName(tr("Song title"));

    m_text->setObjectName(QStringLiteral("txtRingtone"));
    m_text->setAccessibleName(tr("Ringtone"));
    m_text->setTabChangesFocus(true);
    m_text->setPlainText(QString::fromLatin1(kRingtonePlaceholder));

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        return b;
    };
    QPushButton *ok = button("cmdOK", tr("OK"));
    QPushButton *clear = button("cmdClearRing", tr("CLEAR"));
    QPushButton *open = button("cmdOpenRing", tr("Open File"));
    QPushButton *library = button("cmdRingLib", tr("Ringtone Library"));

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
    addRecipientFrame(right, tr("Send Ringtone To"), QStringLiteral("cmdSendRing"), tr("Send Ringtone Now"));
    addCommonButtons(right, library);
    layout->addLayout(right, 1);
    sendButton()->setEnabled(false);

    // The conversion runs to its end inside this handler, on the one UI
    // thread, so a second "OK" cannot start one while it runs.
    connect(ok, &QPushButton::clicked, this, &RingtoneTab::cmdOK_Click);
    connect(clear, &QPushButton::clicked, this, &RingtoneTab::cmdClearRing_Click);
    connect(open, &QPushButton::clicked, this, &RingtoneTab::cmdOpenRing_Click);
    connect(sendButton(), &QPushButton::clicked, this, &RingtoneTab::cmdSendRing_Click);
}

void RingtoneTab::refreshSendButton()
{
    sendButton()->setEnabled(m_conversion.ToneOK && !m_window.transmission().busy());
}

void RingtoneTab::cmdOK_Click()
{
    const RingtoneResult result = m_conversion.convertChecked(m_text->toPlainText());
    if (result.refusal != RingtoneRefusal::None) {
        const RingtoneMessageBox box = refusalMessage(result.refusal);
        m_window.prompter().message(this, MessageIcon::None, box.title, box.text);
    } else if (m_conversion.ToneOK) {
        m_title->setText(tr("Ringtone") + u'\n' + m_conversion.SongTitle);
    }
    // A refused text leaves nothing that may be sent.
    refreshSendButton();
}

void RingtoneTab::cmdClearRing_Click()
{
    m_conversion.ToneOK = false;
    m_title->setText(QString::fromLatin1(kSongTitlePlaceholder));
    m_text->clear();
    sendButton()->setEnabled(false);
}

void RingtoneTab::cmdOpenRing_Click()
{
    const QString path = chooseFile(QString::fromLatin1(kOpenRingtoneTitle), QString::fromLatin1(kRingtoneFileFilter));
    if (path.isEmpty())
        return;

    // An unreadable or empty file leaves the box empty.
    m_text->setPlainText(readTextFile(path).value_or(QString()));
}

void RingtoneTab::cmdSendRing_Click()
{
    if (m_window.transmission().busy())
        return;
    if (!m_conversion.ToneOK) {
        // Nothing converted to send: a message field without ringtone data.
        refreshSendButton();
        return;
    }
    const std::optional<QString> recipient = recipientNumber();
    if (!recipient)
        return;
    const QString number = *recipient;
    const QString hex = m_conversion.RingtoneHex;
    MainWindow &window = m_window;
    window.transmission().start(QStringLiteral("Ring"), window.settings().UseHttps, [&window, number, hex] {
        return QList<ServiceRequest>{BuildRingRequest(window.service(), window.settings(), number, hex)};
    });
}

} // namespace pelmora
