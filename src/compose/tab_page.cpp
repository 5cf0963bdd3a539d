/*
 * Holds what every tab page shares: the context, the tab's index, and the recipient frame and
 * buttons it builds. Subclasses call addRecipientFrame and addCommonButtons while building their
 * layout. sendButton and cancelButton return null until the frame exists, and recipients needs the
 * frame. recipients and chooseFile go through the context's prompter. chooseFile shares
 * lastOpenFolder with every other tab.
 */
#include "compose/tab_page.h"

#include "base/folder_of.h"
#include "base/phone_backdrop.h"
#include "base/prompter.h"
#include "service/request_builder.h"
#include "base/settings_state.h"
#include "compose/send_rules.h"
#include "recipients/recipient_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pelmora {

TabPage::TabPage(const TabContext &context, int index, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_index(index)
{
}

int TabPage::tabOfKind(MessageKind kind)
{
    // Text and Balance transmissions, and any value outside the listed kinds, belong to the
    // Message tab.
    switch (kind) {
    case MessageKind::Ringtone:
        return int(TabIndex::Ringtone);
    case MessageKind::Picture:
    case MessageKind::PictureMessage:
        return int(TabIndex::Picture);
    case MessageKind::Text:
    case MessageKind::Balance:
        break;
    }
    return int(TabIndex::Message);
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
    m_recipients = new RecipientFrame(m_index, title, m_context.phoneBook, sendButtonName, sendCaption, this);
    layout->addWidget(m_recipients);
}

QList<Recipient> TabPage::recipients()
{
    const QList<Recipient> found = recipientsFromText(m_recipients->recipientText(), m_context.phoneBook);
    // The user is told here, and the caller only gets the empty list.
    if (found.isEmpty())
        m_context.prompter.message(this, MessageIcon::Critical, tr(kNoRecipientTitle), tr(kNoRecipientText));
    return found;
}

QString TabPage::chooseFile(const QString &title, const QString &filter)
{
    QString &folder = m_context.lastOpenFolder;
    // The folder is written back through the reference, so the next dialog of any tab starts where
    // the last file was chosen. A cancelled dialog leaves the folder as it was.
    if (folder.isEmpty())
        folder = m_context.settings.appFolder;
    const QString path = m_context.prompter.openFileName(window(), title, folder, filter);
    if (!path.isEmpty())
        folder = folderOf(path);
    return path;
}

void TabPage::setUpPhonePreview(QLabel *phone, QLabel *display, Qt::Alignment alignment)
{
    phone->setPixmap(phoneBackdrop());
    phone->setFixedSize(phone->pixmap().size());
    // The display sits inside the phone's screen, inset 3 pixels at the left and right and 2 at
    // the top and bottom.
    display->setGeometry(phoneDisplayRect().adjusted(3, 2, -3, -2));
    display->setWordWrap(true);
    display->setAlignment(alignment);
}

void TabPage::addCommonButtons(QVBoxLayout *layout, QPushButton *libraryInRow)
{
    static const char *const kTabNames[] = {"message", "ringtone", "picture"};
    // The object names come from the index, clamped to the nearest name. Index 1 gives
    // "ringtoneBuyButton" and "ringtoneHelpButton", and index 5 gives the picture names.
    const QString tab = QString::fromLatin1(kTabNames[std::clamp(m_index, 0, 2)]);
    auto *row = new QHBoxLayout;
    m_buy = new QPushButton(tr("Buy Messages"), this);
    m_buy->setObjectName(tab + QStringLiteral("BuyButton"));
    m_buy->setAccessibleName(m_buy->text());
    m_help = new QPushButton(tr("Help"), this);
    m_help->setObjectName(tab + QStringLiteral("HelpButton"));
    m_help->setAccessibleName(m_help->text());
    row->addWidget(m_buy);
    if (libraryInRow) {
        m_library = libraryInRow;
        row->addWidget(libraryInRow);
    }
    // The stretch pushes Help to the right end, and Buy and the library button stay at the left.
    row->addStretch(1);
    row->addWidget(m_help);
    layout->addLayout(row);
}

} // namespace pelmora
