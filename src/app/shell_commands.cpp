#include "app/about_dialog.h"
#include "base/deferred_icon.h"
#include "base/desktop.h"
#include "app/edit_menu.h"
#include "app/main_window.h"
#include "base/prompter.h"
#include "service/service_pages.h"
#include "ringtone/ringtone_tab.h"
#include "compose/tab_page.h"
#include "picture/picture_tab.h"
#include "text/text_tab.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace pelmora {

namespace {

inline constexpr auto kHelpFileName = "pelmora.html";
inline constexpr auto kHelpMissingText = "Can\u00B4t find helpfile";

} // namespace

// Tabs, the Edit menu, help, the about box and the service's web pages.
void MainWindow::connectShellCommands()
{
    setWindowIcon(deferredIcon([] {
        QIcon icon;
        icon.addFile(QStringLiteral(":/icons/net.pelmora.Pelmora-48.png"), QSize(48, 48));
        icon.addFile(QStringLiteral(":/icons/net.pelmora.Pelmora-128.png"), QSize(128, 128));
        return icon;
    }));

    const auto onClick = [this](QObject *sender, auto handler) {
        if (auto *clicked = qobject_cast<QPushButton *>(sender))
            connect(clicked, &QPushButton::clicked, this, handler);
        else if (auto *triggered = qobject_cast<QAction *>(sender))
            connect(triggered, &QAction::triggered, this, handler);
    };

    EditMenu::Controls edit;
    edit.tabs = m_tabs;
    edit.messageBox = m_textTab->messageBox();
    edit.ringtoneBox = m_ringtoneTab->ringtoneBox();
    edit.pictureFocus = m_pictureTab->choosePictureButton();
    edit.menu = m_editMenu;
    edit.cut = m_cutAction;
    edit.copy = m_copyAction;
    edit.paste = m_pasteAction;
    auto *editMenu = new EditMenu(edit, this);
    editMenu->setObjectName(QStringLiteral("editCommands"));

    // The account, protocol and host are read at the moment of the click, so
    // a change saved in the preferences applies at once.
    const auto page = [this](const char *path) {
        return [this, path] {
            m_desktop->openUrl(servicePageUrl(QString::fromLatin1(path), m_settings, m_service));
        };
    };
    for (TabPage *tab : std::as_const(m_pages))
        onClick(tab->buyButton(), page(ServicePage::kBuy));
    onClick(m_buyMessagesAction, page(ServicePage::kBuy));
    onClick(m_pictureTab->libraryButton(), page(ServicePage::kPictureLibrary));
    onClick(m_pictureLibraryAction, page(ServicePage::kPictureLibrary));
    onClick(m_ringtoneTab->libraryButton(), page(ServicePage::kRingtoneLibrary));
    onClick(m_ringtoneLibraryAction, page(ServicePage::kRingtoneLibrary));
    onClick(m_updateAction, page(ServicePage::kUpgrade));

    // The user guide is a page of our own in appFolder; the one failure the
    // shell reports is that it cannot be shown.
    const auto help = [this] {
        const QString path = m_settings.appFolder + QString::fromLatin1(kHelpFileName);
        if (!QFileInfo(path).isFile() || !m_desktop->openUrl(QUrl::fromLocalFile(path))) {
            m_prompter->message(this, MessageIcon::Critical, QString::fromLatin1(kAppTitle),
                                QString::fromUtf8(kHelpMissingText));
        }
    };
    for (TabPage *tab : std::as_const(m_pages))
        onClick(tab->helpButton(), help);
    onClick(m_helpAction, help);

    onClick(m_aboutAction, [this] {
        auto *about = new AboutDialog(m_settings.appVersion, m_service, this);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->setWindowModality(Qt::ApplicationModal);
        about->show();
    });
}

} // namespace pelmora
