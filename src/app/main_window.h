#pragma once

#include "base/settings_state.h"
#include "compose/tab_context.h"
#include "recipients/phone_book.h"
#include "service/message_kind.h"
#include "service/reply.h"
#include "service/service_config.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <future>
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
class EditMenu;
class HttpTransfer;
class Profile;
class Prompter;
class RecipientBoxes;
class RingtoneTab;
class PictureTab;
class TabPage;
class TextTab;
class TransmissionController;
class HistoryRecorder;
class BatchSender;
class HistoryStore;
class HistoryWindow;
struct HistoryEntry;

// The program's window. It owns every piece of state that outlives one user
// action and the one transfer through which every send goes, and hands the
// tabs and dialogs only what each of them needs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    struct Options
    {
        QString appFolder;                 // ends in "/"
        Prompter *prompter = nullptr;      // required
        Desktop *desktop = nullptr;        // required
        HttpTransfer *transfer = nullptr;  // null: a network transfer of our own
        QByteArray trustedCertificates;    // PEM, trusted besides the system's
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
    // The folder the ringtone and picture open dialogs start in.
    QString lastOpenFolder() const { return m_lastOpenFolder; }
    void setLastOpenFolder(const QString &folder) { m_lastOpenFolder = folder; }

    void setStatus(const QString &status);
    QString status() const;
    // The balance line in black or red; the window grows for it the first time.
    void showBalance(const BalanceLine &line);
    bool balanceShown() const { return m_balanceShown; }

    // Writes the phone book back to phone.dat.
    bool savePhoneBook();

    TextTab *textTab() const { return m_textTab; }
    // The ringtone and picture tabs are built once the first frame is out,
    // or at the first need of them: asking for one builds both.
    RingtoneTab *ringtoneTab();
    PictureTab *pictureTab();
    void buildAllTabs();

    // File > Check Balance.
    void checkBalance();
    // File > History...
    void showHistory();
    // The History window's Edit and Send again: the entry back in its tab,
    // recipient included, and for Send again that tab's send.
    void editFromHistory(const HistoryEntry &entry, bool sendAgain);
    // File > Import contacts... and Export contacts... (contacts_commands.cpp).
    // A vCard or CSV file's numbers into the phone book, with a summary.
    void importContacts();
    void importContactsFile(const QString &path);
    // The phone book as a vCard 3.0 file.
    void exportContacts();

signals:
    // After start-up and before the window is first shown.
    void loaded();
    // A placeholder account gets the preferences dialog half a second after start.
    void preferencesRequested();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A ringtone or picture file dropped anywhere on the window opens in its tab.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Wiring of the commands, each group in a file of its own.
    void connectDialogCommands();  // dialog_commands.cpp: Settings, first run
    void connectShellCommands();   // shell_commands.cpp: Edit menu, help, about, web pages
    void connectTabPage(TabPage *tab);
    void connectRingtoneAndPictureCommands();
    void openServicePage(const char *path);
    void showHelp();
    // file_commands.cpp: the File menu's ringtone and picture saves, file drops
    void addFileCommands(QMenu *file);
    void addContactsCommands(QMenu *file);
    void connectFileCommands();
    void connectRingtoneAndPictureFiles();
    void filterFileDrops(QWidget *parent);
    void refreshFileCommands();
    // True when the drag carries local files: then it is the window's.
    bool handleFileDrag(QDropEvent *event);
    void openDroppedFile(const QString &path);
    void buildMenus();
    void buildCentralWidget();
    TabContext tabContext();
    TabPage *page(TabIndex tab);
    void startUp(const Profile &settingsFile);
    void applyConnectionSettings();
    void layoutStatusRow();
    void connectTransmission();
    void onTransmissionStarted(MessageKind kind);
    void onTransmissionFinished(MessageKind kind);
    void onReplyInterpreted(const ReplyOutcome &outcome);
    void onFirstRunTimer();

    SettingsState m_settings;
    ServiceConfig m_service;
    PhoneBook m_phoneBook;
    // The phone book file, read on a thread of its own while the widgets are
    // built: a large book costs the first frame little more than an empty one.
    std::future<PhoneBookFile> m_phoneBookReading;
    QString m_lastOpenFolder;
    Prompter *m_prompter;
    Desktop *m_desktop;
    std::unique_ptr<HttpTransfer> m_ownTransfer;
    HttpTransfer *m_transfer;
    QByteArray m_trustedCertificates; // PEM
    TransmissionController *m_transmission;
    // The history of sent messages; every tab sends through the recorder.
    std::unique_ptr<HistoryStore> m_history;
    bool m_historyPrepared = false;
    HistoryRecorder *m_historyRecorder = nullptr;
    // Every tab's send: to one recipient or several, through the recorder.
    BatchSender *m_batchSender = nullptr;
    QPointer<HistoryWindow> m_historyWindow;

    QTabWidget *m_tabs = nullptr;
    TextTab *m_textTab = nullptr;
    RingtoneTab *m_ringtoneTab = nullptr;
    PictureTab *m_pictureTab = nullptr;
    // The ringtone and picture tabs' places in the tab widget, empty until
    // those tabs are built.
    QWidget *m_ringtoneSlot = nullptr;
    QWidget *m_pictureSlot = nullptr;
    // The tabs built so far, in tab order.
    QList<TabPage *> m_pages;
    RecipientBoxes *m_recipients = nullptr;
    QLabel *m_sendStatusLabel = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_balance = nullptr;

    QMenu *m_editMenu = nullptr;
    EditMenu *m_editCommands = nullptr;
    QAction *m_buyMessagesAction = nullptr;
    QAction *m_balanceAction = nullptr;
    QAction *m_settingsAction = nullptr;
    QAction *m_updateAction = nullptr;
    QAction *m_cutAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_ringtoneLibraryAction = nullptr;
    QAction *m_pictureLibraryAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
    // File menu: the converted ringtone and the loaded picture to files.
    QList<QAction *> m_ringtoneFileActions;
    QList<QAction *> m_pictureFileActions; // OTB, NOL, NGG, PNG

    QTimer m_firstRunTimer;
    bool m_balanceShown = false;
};

} // namespace pelmora
