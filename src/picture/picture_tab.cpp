#include "picture/picture_tab.h"

#include "app/main_window.h"
#include "recipients/recipient_frame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pelmora {

PictureTab::PictureTab(MainWindow &window, QWidget *parent)
    : TabPage(window, 2, parent)
    , m_network(new QComboBox(this))
    , m_phone(new QLabel(this))
    , m_preview(new QLabel(m_phone))
{
    setObjectName(QStringLiteral("tabPicture"));

    auto *sendAs = new QGroupBox(tr("Send Picture As"), this);
    sendAs->setAccessibleName(sendAs->title());
    const auto option = [sendAs](const char *name, const QString &caption) {
        auto *o = new QRadioButton(caption, sendAs);
        o->setObjectName(QString::fromLatin1(name));
        o->setAccessibleName(caption);
        o->setEnabled(false);
        return o;
    };
    QRadioButton *logo = option("optOperator", tr("Operator Logo"));
    QRadioButton *group = option("OptGroupgraphic", tr("Caller Group Graphic"));
    QRadioButton *message = option("OptPicMess", tr("Picture Message"));
    m_network->setObjectName(QStringLiteral("cmbNetwork"));
    m_network->setAccessibleName(tr("Operator"));
    m_network->setEnabled(false);
    auto *sendAsLayout = new QVBoxLayout(sendAs);
    sendAsLayout->addWidget(logo);
    sendAsLayout->addWidget(m_network);
    sendAsLayout->addWidget(group);
    sendAsLayout->addWidget(message);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        return b;
    };
    QPushButton *open = button("cmdOpenPic", tr("Choose Picture"));
    QPushButton *library = button("cmdPicLib", tr("Picture Library"));
    QPushButton *text = button("cmdPMtext", tr("Add/Edit text"));
    text->setEnabled(false);

    m_phone->setObjectName(QStringLiteral("Picture3"));
    m_phone->setAccessibleName(tr("Picture preview"));
    m_phone->setFixedSize(155, 138);
    m_preview->setObjectName(QStringLiteral("Picture2"));
    m_preview->setAccessibleName(tr("Picture"));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(sendAs);
    auto *middle = new QVBoxLayout;
    middle->addWidget(open);
    middle->addWidget(library);
    middle->addStretch(1);
    top->addLayout(middle);
    auto *preview = new QVBoxLayout;
    preview->addWidget(m_phone);
    preview->addWidget(text);
    top->addLayout(preview);
    layout->addLayout(top, 1);
    addRecipientFrame(layout, tr("Send Picture To"), QStringLiteral("cmdSendPic"), tr("Send Picture Now"));
    addCommonButtons(layout);
    sendButton()->setEnabled(false);
}

void PictureTab::refreshSendButton()
{
    sendButton()->setEnabled(false);
}

} // namespace pelmora
