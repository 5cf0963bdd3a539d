#include "app/about_dialog.h"
#include "base/deferred_icon.h"
#include "base/desktop.h"
#include "app/edit_menu.h"
#include "app/main_window.h"
#include "base/prompter.h"
#include "service/transmission.h"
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

    EditMenu::Controls edit;
    edit.tabs = m_tabs;
    edit.messageBox = m_textTab->messageBox();
    edit.menu = m_editMenu;
    edit.cut = m_cutAction;
    edit.copy = m_copyAction;
    edit.paste = m_pasteAction;
    m_editCommands = new EditMenu(edit, this);
    m_editCommands->setObjectName(QStringLiteral("editCommands"));

    connect(m_buyMessagesAction, &QAction::triggered, this, [this] { openServicePage(ServicePage::kBuy); });
    connect(m_pictureLibraryAction, &QAction::triggered, this,
            [this] { openServicePage(ServicePage::kPictureLibrary); });
    connect(m_ringtoneLibraryAction, &QAction::triggered, this,
            [this] { openServicePage(ServicePage::kRingtoneLibrary); });
    connect(m_updateAction, &QAction::triggered, this, [this] { openServicePage(ServicePage::kUpgrade); });
    connect(m_helpAction, &QAction::triggered, this, &MainWindow::showHelp);
    connect(m_aboutAction, &QAction::triggered, this, [this] {
        auto *about = new AboutDialog(m_settings.appVersion, m_service, this);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->setWindowModality(Qt::ApplicationModal);
        about->show();
    });
}

// A tab's own buttons: every tab has Buy, Help and Cancel.
void MainWindow::connectTabPage(TabPage *tab)
{
    connect(tab->cancelButton(), &QPushButton::clicked, m_transmission, &TransmissionController::cancel);
    connect(tab->buyButton(), &QPushButton::clicked, this, [this] { openServicePage(ServicePage::kBuy); });
    connect(tab->helpButton(), &QPushButton::clicked, this, &MainWindow::showHelp);
}

// The account, protocol and host are read at the moment of the click, so a
// change saved in the preferences applies at once.
void MainWindow::openServicePage(const char *path)
{
    m_desktop->openUrl(servicePageUrl(QString::fromLatin1(path), m_settings, m_service));
}

// The user guide is a page of our own in appFolder; the one failure the shell
// reports is that it cannot be shown.
void MainWindow::showHelp()
{
    const QString path = m_settings.appFolder + QString::fromLatin1(kHelpFileName);
    if (!QFileInfo(path).isFile() || !m_desktop->openUrl(QUrl::fromLocalFile(path))) {
        m_prompter->message(this, MessageIcon::Critical, QString::fromLatin1(kAppTitle),
                            QString::fromUtf8(kHelpMissingText));
    }
}

// What the ringtone and picture tabs add once built: their library buttons,
// the Edit menu's work on their boxes, their File menu saves and file drops.
void MainWindow::connectRingtoneAndPictureCommands()
{
    m_editCommands->setRingtoneAndPictureControls(m_ringtoneTab->ringtoneBox(), m_pictureTab->choosePictureButton());
    connect(m_pictureTab->libraryButton(), &QPushButton::clicked, this,
            [this] { openServicePage(ServicePage::kPictureLibrary); });
    connect(m_ringtoneTab->libraryButton(), &QPushButton::clicked, this,
            [this] { openServicePage(ServicePage::kRingtoneLibrary); });
    connectRingtoneAndPictureFiles();
}

} // namespace pelmora
