#include "ringtone/ringtone_tab.h"

#include "app/main_window.h"
#include "app/phone_backdrop.h"
#include "recipients/recipient_frame.h"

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
    m_phone->setPixmap(phoneBackdrop());
    m_phone->setFixedSize(m_phone->pixmap().size());
    m_phone->setAccessibleName(tr("Ringtone preview"));
    m_title->setObjectName(QStringLiteral("lblRing"));
    m_title->setGeometry(phoneDisplayRect().adjusted(3, 2, -3, -2));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setText(tr("Song title is displayed here"));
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

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_phone);
    auto *editor = new QVBoxLayout;
    editor->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    buttons->addWidget(open);
    buttons->addStretch(1);
    editor->addLayout(buttons);
    top->addLayout(editor, 1);
    layout->addLayout(top, 1);
    addRecipientFrame(layout, tr("Send Ringtone To"), QStringLiteral("cmdSendRing"), tr("Send Ringtone Now"));
    addCommonButtons(layout, library);
    sendButton()->setEnabled(false);
}

void RingtoneTab::refreshSendButton()
{
    sendButton()->setEnabled(false);
}

} // namespace pelmora
