#include "account/preferences_dialog.h"
#include "app/main_window.h"

#include <QAction>
#include <QPointer>

#include <memory>

namespace pelmora {

// File > Settings, and the preferences a first run opens by itself.
void MainWindow::connectDialogCommands()
{
    auto open = std::make_shared<QPointer<PreferencesDialog>>();
    const auto showPreferences = [this, open] {
        // One dialog at a time: a second request brings the open one forward.
        // A closed dialog is on its way out (deleted on close); it is not reused.
        if (!*open || (*open)->isHidden()) {
            auto *dialog = new PreferencesDialog(
                PreferencesContext{m_settings, m_service, *m_prompter, *m_desktop, m_trustedCertificates}, this);
            connect(dialog, &PreferencesDialog::accountConfirmed, this, &MainWindow::setStatus);
            connect(dialog, &PreferencesDialog::balanceReported, this, &MainWindow::showBalance);
            // New connection settings hold for the next send, not only after a restart.
            connect(dialog, &PreferencesDialog::connectionSettingsSaved, this, &MainWindow::applyConnectionSettings);
            *open = dialog;
        }
        (*open)->show();
        (*open)->raise();
        (*open)->activateWindow();
    };
    connect(m_settingsAction, &QAction::triggered, this, showPreferences);
    connect(this, &MainWindow::preferencesRequested, this, showPreferences);
}

} // namespace pelmora
