#include "account/preferences_dialog.h"
#include "app/main_window.h"
#include "compose/tab_page.h"
#include "recipients/new_recipient_dialog.h"
#include "recipients/recipient_frame.h"

#include <QAction>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace pelmora {

namespace {

// One instance of a dialog at a time: a second request brings the open one forward.
template <typename Dialog>
void showOnce(MainWindow &window, QPointer<Dialog> &open)
{
    // A closed dialog is on its way out (deleted on close); it is not reused.
    if (!open || open->isHidden())
        open = new Dialog(window);
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace

// File > Settings, the first-run Timer3 and "New recipient".
void MainWindow::connectAccountCommands()
{
    auto preferences = std::make_shared<QPointer<PreferencesDialog>>();
    const auto showPreferences = [this, preferences] { showOnce(*this, *preferences); };
    if (auto *settingsItem = findChild<QAction *>(QStringLiteral("settingsAction")))
        connect(settingsItem, &QAction::triggered, this, showPreferences);
    connect(this, &MainWindow::preferencesRequested, this, showPreferences);

    auto newRecipient = std::make_shared<QPointer<NewRecipientDialog>>();
    for (TabPage *page : std::as_const(m_pages)) {
        connect(page->recipientFrame()->addButton(), &QAbstractButton::clicked, this,
                [this, newRecipient] { showOnce(*this, *newRecipient); });
    }
}

} // namespace pelmora
