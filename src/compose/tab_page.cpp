#include "compose/tab_page.h"

#include "base/folder_of.h"
#include "app/main_window.h"
#include "base/phone_backdrop.h"
#include "base/prompter.h"
#include "service/request_builder.h"
#include "recipients/recipient_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmora {

TabPage::TabPage(MainWindow &window, int index, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_index(index)
{
}

QPushButton *TabPage::sendButton() const
{
    return m_recipients ? m_recipients->sendButton() : nullptr;
}

QPushButton *TabPage::cancelButton() const
{
    return m_recipients ? m_recipients->cancelButton() : nullptr;
}

void TabPage::addRecipientFrame(QVBoxLayout *layout, const QString &title, const QString &sendButtonName,
                                const QString &sendCaption)
{
    m_recipients = new RecipientFrame(m_index, title, m_window.phoneBook(), sendButtonName, sendCaption, this);
    layout->addWidget(m_recipients);
}

std::optional<QString> TabPage::recipientNumber()
{
    const QString recipient = m_recipients->recipientText();
    if (recipient.isEmpty()) {
        m_window.prompter().message(this, MessageIcon::Critical, tr("Recipient"), tr("No Recipient!"));
        return std::nullopt;
    }
    return recipientNumberOf(recipient);
}

QString TabPage::chooseFile(const QString &title, const QString &filter)
{
    QString &folder = m_window.lastOpenFolder;
    if (folder.isEmpty())
        folder = m_window.settings().appFolder;
    const QString path = m_window.prompter().openFileName(&m_window, title, folder, filter);
    if (!path.isEmpty())
        folder = FolderOf(path);
    return path;
}

void TabPage::setUpPhonePreview(QLabel *phone, QLabel *display, Qt::Alignment alignment)
{
    phone->setPixmap(phoneBackdrop());
    phone->setFixedSize(phone->pixmap().size());
    display->setGeometry(phoneDisplayRect().adjusted(3, 2, -3, -2));
    display->setWordWrap(true);
    display->setAlignment(alignment);
}

void TabPage::addCommonButtons(QVBoxLayout *layout, QWidget *extra)
{
    auto *row = new QHBoxLayout;
    auto *buy = new QPushButton(tr("Buy Messages"), this);
    buy->setObjectName(QStringLiteral("cmdBuy_") + QString::number(m_index));
    buy->setAccessibleName(buy->text());
    auto *help = new QPushButton(tr("Help"), this);
    help->setObjectName(QStringLiteral("cmdHelp_") + QString::number(m_index));
    help->setAccessibleName(help->text());
    row->addWidget(buy);
    if (extra)
        row->addWidget(extra);
    row->addStretch(1);
    row->addWidget(help);
    layout->addLayout(row);
}

} // namespace pelmora
