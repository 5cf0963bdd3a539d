#pragma once

#include "service/service_config.h"
#include "account/settings_state.h"
#include "recipients/phone_book.h"
#include "service/reply.h"

#include <QList>
#include <QMainWindow>
#include <QSslCertificate>
#include <QStringList>
#include <QTimer>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;

namespace pelmora {

// One twip is 1/15 pixel; rounded to the nearest pixel.
constexpr int twips(int value)
{
    return (value * 2 + 15) / 30;
}

class Desktop;
class Prompter;
class RingtoneTab;
class PictureTab;
class TabPage;
class TextTab;
class HttpTransfer;
class TransmissionController;

// frmMain: the program. It owns every piece of state that outlives one user
// action and the one transfer control Inet1 through which every send goes.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    struct Options
    {
        QString appFolder;                    // ends in "/"
        Prompter *prompter = nullptr;         // required
        Desktop *desktop = nullptr;           // required
        HttpTransfer *transfer = nullptr;  // null: a network transfer control of our own
        QList<QSslCertificate> trustedCertificates;
    };

    static constexpr int kHeight = twips(6555);
    static constexpr int kHeightWithBalance = twips(6860);
    static constexpr int kStatusTop = twips(5640);
    static constexpr int kStatusTopWithBalance = twips(5920);
    static constexpr int kWidth = twips(8400);

    explicit MainWindow(Options options, QWidget *parent = nullptr);
    ~MainWindow() override;

    SettingsState &settings() { return m_settings; }
    const ServiceConfig &service() const { return m_service; }
    PhoneBook &phoneBook() { return m_phoneBook; }
    HttpTransfer &transfer() { return *m_transfer; }
    TransmissionController &transmission() { return *m_transmission; }
    Prompter &prompter() { return *m_prompter; }
    Desktop &desktop() { return *m_desktop; }
    const QList<QSslCertificate> &trustedCertificates() const { return m_trustedCertificates; }

    // Element i belongs to item i of cmbNetwork; element 0 is empty.
    QStringList operatorCodes;
    // The folder the ringtone and picture open dialogs start in.
    QString lastOpenFolder;

    // Start-up step 5: access type, proxy and remote port from the settings.
    void applyConnectionSettings(HttpTransfer &transfer) const;

    void setStatus(const QString &status);
    QString status() const;
    // The balance line in black or red; the window grows for it the first time.
    void showBalance(const BalanceLine &line);
    bool balanceShown() const { return m_balanceShown; }

    // Writes the phone book back to phone.dat.
    bool savePhoneBook();

    // Tab of a message kind: "Text" and "Balance" 0, "Ring" 1, "Bild" 2.
    static int tabOfKind(const QString &messageKind);

    TextTab *textTab() const { return m_textTab; }
    RingtoneTab *ringtoneTab() const { return m_ringtoneTab; }
    PictureTab *pictureTab() const { return m_pictureTab; }

    // File > Check Balance.
    void checkBalance();
    void deleteRecipient(int tabIndex);

signals:
    // After start-up and before the window is first shown.
    void loaded();
    // Timer3: a placeholder account gets the preferences dialog.
    void preferencesRequested();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Wiring of the commands of each room, each in the room's own file.
    void connectAccountCommands();   // src/account/account_commands.cpp
    void connectShellCommands();     // src/app/shell_commands.cpp
    void buildMenus();
    void buildCentralWidget();
    void startUp();
    void loadOperatorList();
    void layoutStatusRow();
    void connectTransmission();
    void connectRecipients();
    void onTransmissionStarted(const QString &kind);
    void onTransmissionFinished(const QString &kind);
    void onReplyInterpreted(const ReplyOutcome &outcome);
    void onWindowActivated();
    void onFirstRunTimer();

    SettingsState m_settings;
    ServiceConfig m_service;
    PhoneBook m_phoneBook;
    Prompter *m_prompter;
    Desktop *m_desktop;
    std::unique_ptr<HttpTransfer> m_ownTransfer;
    HttpTransfer *m_transfer;
    QList<QSslCertificate> m_trustedCertificates;
    TransmissionController *m_transmission;

    QTabWidget *m_tabs = nullptr;
    TextTab *m_textTab = nullptr;
    RingtoneTab *m_ringtoneTab = nullptr;
    PictureTab *m_pictureTab = nullptr;
    QList<TabPage *> m_pages;
    QLabel *m_sendStatusLabel = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_balance = nullptr;
    QAction *m_balanceAction = nullptr;
    QAction *m_updateAction = nullptr;
    QTimer m_firstRunTimer;
    bool m_balanceShown = false;
    bool m_phoneBookSaved = false;
};

} // namespace pelmora
