/*
 * Builds and drives the program's main window. The constructor starts reading the phone book on
 * another thread and reads the settings file once for both the service configuration and the
 * settings. It then creates the transfer (taken from the options or owned here), the transmission
 * controller, the history store and recorder and the batch sender, all before the menus and tabs
 * that use them; startUp then loads settings and account and joins the phone-book read. Only the
 * message tab is built at first; buildAllTabs builds the ringtone and picture tabs together when a
 * tab switch, an accessor, the recipient boxes or a queued call after the first paint needs them.
 * Transmission start and finish switch the send, cancel and balance controls, interpreted replies
 * update the balance line, and closing writes the phone book back and closes the other windows.
 */
#include "app/main_window.h"

#include "account/account_file.h"
#include "account/settings_store.h"
#include "base/desktop.h"
#include "base/prompter.h"
#include "base/result_label.h"
#include "service/service_pages.h"
#include "compose/tab_page.h"
#include "base/text_codec.h"
#include "base/text_file.h"
#include "base/timing.h"
#include "picture/operator_list.h"
#include "picture/picture_tab.h"
#include "recipients/country_list.h"
#include "recipients/recipient_boxes.h"
#include "recipients/recipient_frame.h"
#include "base/window_placement.h"
#include "ringtone/ringtone_tab.h"
#include "service/loaded_network_transfer.h"
#include "compose/batch_sender.h"
#include "history/history_recorder.h"
#include "history/history_window.h"
#include "compose/send_rules.h"
#include "service/request_builder.h"
#include "picture/image_import.h"
#include "service/transmission.h"
#include "text/text_tab.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace pelmora {

// The order matters: tabContext hands the tabs references to the transmission, recorder and batch
// sender, so these exist before buildCentralWidget, and startUp runs last, once every widget it
// fills is built.
MainWindow::MainWindow(Options options, QWidget *parent)
    : QMainWindow(parent)
    , m_prompter(options.prompter)
    , m_desktop(options.desktop)
    , m_trustedCertificates(options.trustedCertificates)
{
    setObjectName(QStringLiteral("mainWindow"));
    m_settings.appFolder = options.appFolder;
    // The read overlaps the rest of the start-up; startUp waits for it with get() only after
    // settings and account are loaded.
    m_phoneBookReading = std::async(std::launch::async, readPhoneBookFile,
                                    m_settings.appFolder + QString::fromLatin1(kPhoneBookFileName));
    // One read of pelmora.ini for [Service] and the settings.
    const Profile settingsFile = settingsProfile(m_settings);
    m_service = readServiceConfig(settingsFile);

    // An injected transfer is not owned; otherwise m_ownTransfer owns the one made here from the
    // service configuration just read.
    if (options.transfer) {
        m_transfer = options.transfer;
    } else {
        m_ownTransfer = std::make_unique<LoadedNetworkTransfer>(m_service, m_trustedCertificates);
        m_transfer = m_ownTransfer.get();
    }
    m_transfer->setObjectName(QStringLiteral("transfer"));
    m_transmission = new TransmissionController(*m_transfer, this);
    m_transmission->setObjectName(QStringLiteral("transmission"));
    m_history = std::make_unique<HistoryStore>(m_settings.appFolder + QString::fromLatin1(kHistoryFileName));
    // The recorder takes the transmission and transfer, and the batch sender takes the
    // transmission and the recorder, hence this order.
    m_historyRecorder = new HistoryRecorder(*m_transmission, *m_transfer, *m_history, this);
    m_batchSender = new BatchSender(*m_transmission, *m_historyRecorder, this);

    m_firstRunTimer.setParent(this);
    m_firstRunTimer.setObjectName(QStringLiteral("firstRunTimer"));
    // Single-shot: it fires once, after a first run, to open the preferences.
    m_firstRunTimer.setSingleShot(true);
    connect(&m_firstRunTimer, &QTimer::timeout, this, &MainWindow::onFirstRunTimer);

    buildMenus();
    buildCentralWidget();
    connectTransmission();
    connectDialogCommands();
    connectShellCommands();
    connectTabPage(m_textTab);
    connectFileCommands();
    startUp(settingsFile);
}

// Deleted in the reverse order of creation; deleting a child QObject takes it out of the window's
// child list, so the base destructor does not delete it again.
MainWindow::~MainWindow()
{
    // The transmission holds a reference to the transfer; it goes first.
    delete m_batchSender;
    m_batchSender = nullptr;
    delete m_historyRecorder;
    m_historyRecorder = nullptr;
    delete m_transmission;
    m_transmission = nullptr;
}

void MainWindow::buildMenus()
{
    const auto addItem = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    m_buyMessagesAction = addItem(file, "buyMessagesAction", tr("Buy &Messages"));
    m_balanceAction = addItem(file, "checkBalanceAction", tr("Check &Balance"));
    QAction *history = addItem(file, "historyAction", tr("&History..."));
    connect(history, &QAction::triggered, this, &MainWindow::showHistory);
    addContactsCommands(file);
    m_settingsAction = addItem(file, "settingsAction", tr("&Settings"));
    m_updateAction = addItem(file, "updateAction", tr("&Update Pelmora"));
    // Stays off until a reply reports a newer version (onReplyInterpreted).
    m_updateAction->setEnabled(false);
    addFileCommands(file);
    file->addSeparator()->setObjectName(QStringLiteral("fileMenuSeparator"));
    QAction *exit = addItem(file, "exitAction", tr("&Exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(m_balanceAction, &QAction::triggered, this, &MainWindow::checkBalance);

    m_editMenu = menuBar()->addMenu(tr("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    m_cutAction = addItem(m_editMenu, "cutAction", tr("Cu&t"));
    m_cutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_copyAction = addItem(m_editMenu, "copyAction", tr("&Copy"));
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_pasteAction = addItem(m_editMenu, "pasteAction", tr("&Paste"));
    m_pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu *library = menuBar()->addMenu(tr("&Library"));
    library->setObjectName(QStringLiteral("libraryMenu"));
    m_ringtoneLibraryAction = addItem(library, "ringtoneLibraryAction", tr("&Ringtone Library"));
    m_pictureLibraryAction = addItem(library, "pictureLibraryAction", tr("&Picture Library"));

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    m_helpAction = addItem(help, "helpAction", tr("&Help"));
    m_aboutAction = addItem(help, "aboutAction", tr("&About Pelmora"));
}

TabContext MainWindow::tabContext()
{
    return TabContext{m_settings,  m_service,         *m_transmission,  m_phoneBook,
                      *m_prompter, m_lastOpenFolder, *m_historyRecorder, *m_batchSender};
}

void MainWindow::buildCentralWidget()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("messageTabs"));
    m_tabs->setAccessibleName(tr("Message kind"));

    // m_pages is indexed by TabIndex: the message tab is entry 0, and buildAllTabs appends the
    // ringtone then the picture tab, so page() finds each by its index.
    m_textTab = new TextTab(tabContext());
    m_pages = {m_textTab};
    m_tabs->addTab(m_textTab, tr("Instant Message"));
    // The first frame shows the message tab alone; the other two take their
    // places in the tab widget once it is out, or as soon as one is needed.
    const auto addSlot = [this](const QString &title) {
        // An empty holder with a margin-free layout, so the tab added to it later fills it.
        auto *slot = new QWidget;
        auto *slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        m_tabs->addTab(slot, title);
        return slot;
    };
    m_ringtoneSlot = addSlot(tr("Ringtone"));
    m_pictureSlot = addSlot(tr("Picture"));
    // Before the Edit menu hears of the switch: it puts the focus in the new tab.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Switching to either unbuilt tab builds both; once they are built, buildAllTabs returns
        // at once.
        if (index != int(TabIndex::Message))
            buildAllTabs();
    });

    // The boxes start with the message tab's frame only; buildAllTabs adds the other two.
    m_recipients = new RecipientBoxes({m_textTab->recipientFrame()}, m_phoneBook, *m_prompter,
                                      m_settings.appFolder + QString::fromLatin1(kCountryFileName), this);
    // Every box must be there before one box's change is copied to the others.
    m_recipients->setCompleteFrames([this] { buildAllTabs(); });

    m_sendStatusLabel = new QLabel(tr("Send status:"), central);
    m_sendStatusLabel->setObjectName(QStringLiteral("sendStatusCaption"));
    m_sendStatusLabel->setAccessibleName(m_sendStatusLabel->text());
    m_status = new QLabel(central);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    setUpResultLabel(m_status, tr("Send status"));
    m_balance = new QLabel(central);
    m_balance->setObjectName(QStringLiteral("balanceLabel"));
    setUpResultLabel(m_balance, tr("Balance"));
    // Hidden until the first showBalance.
    m_balance->hide();
}

void MainWindow::layoutStatusRow()
{
    const int width = kWidth; // the window's width is fixed
    const int menuHeight = menuBar()->sizeHint().height();
    // Positions are relative to the central widget below the menu bar, so the bar's height is
    // taken off each fixed top. With a balance, the status row moves to kStatusTopWithBalance and
    // the balance takes the row at kStatusTop; the tabs keep 4 pixels at each side, spanning width
    // minus 8.
    const int statusTop = (m_balanceShown ? kStatusTopWithBalance : kStatusTop) - menuHeight;
    m_tabs->setGeometry(4, 4, width - 8, kStatusTop - menuHeight - 8);
    m_sendStatusLabel->setGeometry(8, statusTop, 90, 18);
    m_status->setGeometry(100, statusTop, width - 108, 18);
    m_balance->setGeometry(100, kStatusTop - menuHeight, width - 108, 18);
}

void MainWindow::applyConnectionSettings()
{
    // Also run when the preferences save new connection settings, so the next send uses them.
    m_transfer->setProxy(proxyServer(m_settings));
}

void MainWindow::startUp(const Profile &settingsFile)
{
    // showBalance grows the height to kHeightWithBalance once a balance is shown.
    setFixedSize(kWidth, kHeight); // without a balance line
    m_settings.appVersion = QString::fromLatin1(kAppVersion);
    m_transmission->setAppVersion(m_settings.appVersion);
    setWindowTitle(QStringLiteral("Pelmora ") + m_settings.appVersion);
    loadSettings(m_settings, settingsFile);
    applyConnectionSettings();
    AccountFile::loadAccount(m_settings);
    // A placeholder account is a first run: the sign-up page opens now and
    // the preferences half a second later.
    m_settings.firstRunMarker = firstRunMarkerFor(m_settings.userId);
    // Only the sign-up marker opens the page; the other marker only starts the preferences timer
    // below.
    if (m_settings.firstRunMarker == u"User")
        m_desktop->openUrl(servicePageUrl(QString::fromLatin1(ServicePage::kSignUp), m_settings, m_service));
    // Blocks until the background read is done; the phone book must be full before its first entry
    // is selected.
    m_phoneBook.apply(m_phoneBookReading.get());
    m_recipients->selectFirstEntry();
    setStatus(QStringLiteral(" Idle"));
    layoutStatusRow();
    centreOnScreen(this);
    if (!m_settings.firstRunMarker.isEmpty()) {
        m_firstRunTimer.setInterval(timing().firstRunDelay);
        m_firstRunTimer.start();
    }
    // Emitted last, when settings, account, phone book and layout are in place.
    emit loaded();
}

RingtoneTab *MainWindow::ringtoneTab()
{
    buildAllTabs();
    return m_ringtoneTab;
}

PictureTab *MainWindow::pictureTab()
{
    buildAllTabs();
    return m_pictureTab;
}

TabPage *MainWindow::page(TabIndex tab)
{
    // The message tab exists from the start; any other tab may have to be built first.
    if (tab != TabIndex::Message)
        buildAllTabs();
    return m_pages[int(tab)];
}

void MainWindow::buildAllTabs()
{
    // Both tabs are built together, so one check covers both and repeated calls cost nothing.
    if (m_ringtoneTab)
        return;
    m_ringtoneTab = new RingtoneTab(tabContext(), m_ringtoneSlot);
    m_pictureTab = new PictureTab(tabContext(), m_pictureSlot);
    m_ringtoneSlot->layout()->addWidget(m_ringtoneTab);
    m_pictureSlot->layout()->addWidget(m_pictureTab);
    // Ringtone before picture, matching TabIndex for page().
    const QList<TabPage *> built{m_ringtoneTab, m_pictureTab};
    m_pages << built;
    for (TabPage *tab : built) {
        m_recipients->addFrame(tab->recipientFrame());
        connectTabPage(tab);
    }
    // The file name is joined to appFolder directly, so the folder must end in a separator.
    m_pictureTab->loadOperatorList(m_settings.appFolder + QStringLiteral("op.dat"));
    connectRingtoneAndPictureCommands();
}

void MainWindow::onFirstRunTimer()
{
    m_firstRunTimer.stop();
    // Answered by the same handler as File > Settings, so the preferences open as if chosen from
    // the menu.
    emit preferencesRequested();
}

void MainWindow::setStatus(const QString &status)
{
    showResult(m_status, status);
}

QString MainWindow::status() const
{
    return m_status->text();
}

void MainWindow::showBalance(const BalanceLine &line)
{
    QPalette palette = m_balance->palette();
    // Red when the reply flags the line, black otherwise.
    palette.setColor(QPalette::WindowText, line.red ? Qt::red : Qt::black);
    m_balance->setPalette(palette);
    showResult(m_balance, line.text);
    // The window grows only on the first balance; later lines reuse the space.
    if (!m_balanceShown) {
        m_balanceShown = true;
        setFixedSize(width(), kHeightWithBalance);
    }
    m_balance->show();
    layoutStatusRow();
}

void MainWindow::connectTransmission()
{
    connect(m_transmission, &TransmissionController::statusChanged, this, &MainWindow::setStatus);
    connect(m_transmission, &TransmissionController::started, this, &MainWindow::onTransmissionStarted);
    connect(m_transmission, &TransmissionController::finished, this, &MainWindow::onTransmissionFinished);
    connect(m_transmission, &TransmissionController::replyInterpreted, this, &MainWindow::onReplyInterpreted);
    connect(m_transmission, &TransmissionController::beep, this, [this] { m_desktop->beep(); });
    // The send goes on without its history entry; the status says so.
    connect(m_historyRecorder, &HistoryRecorder::recorded, this, [this](const HistoryEntry &, bool written) {
        if (!written)
            setStatus(m_transmission->status() + QString::fromLatin1(kHistoryNotWrittenSuffix));
    });
}

void MainWindow::onTransmissionStarted(MessageKind kind)
{
    // One transmission at a time: no send or balance check can start meanwhile.
    for (TabPage *tab : std::as_const(m_pages))
        tab->sendButton()->setEnabled(false);
    // page() may build the tabs first, when the kind belongs to the ringtone or picture tab.
    page(TabIndex(TabPage::tabOfKind(kind)))->cancelButton()->setEnabled(true);
    m_balanceAction->setEnabled(false);
}

void MainWindow::onTransmissionFinished(MessageKind kind)
{
    const int own = TabPage::tabOfKind(kind);
    // Cancel goes off only on the tab whose kind finished; each tab then refreshes its own send
    // button.
    page(TabIndex(own))->cancelButton()->setEnabled(false);
    for (TabPage *tab : std::as_const(m_pages))
        tab->refreshSendButton();
    // The text tab's button comes back whatever the text holds (after a balance
    // check with an empty box too); the ringtone and picture tabs only with
    // something to send, so no message field without data can go out.
    if (own == int(TabIndex::Message))
        page(TabIndex(own))->sendButton()->setEnabled(true);
    m_balanceAction->setEnabled(true);
}

void MainWindow::onReplyInterpreted(const ReplyOutcome &outcome)
{
    // Every interpreted reply replaces the balance line, so the first one also makes it appear.
    showBalance(outcome.balance);
    if (outcome.newerVersion) {
        m_prompter->message(this, MessageIcon::None, QString::fromLatin1(kAppTitle),
                            QString::fromLatin1(kNewVersionText));
        m_updateAction->setEnabled(true);
    }
}

void MainWindow::checkBalance()
{
    const ServiceRequest request = buildQueryRequest(m_service, m_settings.userId, m_settings.userPin,
                                                     m_settings.appVersion);
    // The request is built now from the current account; the lambda returns it as a one-item list
    // whenever the controller asks.
    m_transmission->start(MessageKind::Balance, m_settings.useHttps, [request] {
        return QList<ServiceRequest>{request};
    });
}

void MainWindow::showHistory()
{
    // One history window at a time: an open one is reloaded and brought forward instead of a
    // second being made, and WA_DeleteOnClose deletes it when closed.
    if (!m_historyWindow) {
        m_historyWindow = new HistoryWindow(*m_history, *m_prompter, this);
        m_historyWindow->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_historyWindow, &HistoryWindow::editRequested, this,
                [this](const HistoryEntry &entry) { editFromHistory(entry, false); });
        connect(m_historyWindow, &HistoryWindow::sendAgainRequested, this,
                [this](const HistoryEntry &entry) { editFromHistory(entry, true); });
        // Every recorded send reloads the open window, so it stays current without being reopened.
        connect(m_historyRecorder, &HistoryRecorder::recorded, m_historyWindow, &HistoryWindow::reload);
    } else {
        m_historyWindow->reload();
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

void MainWindow::editFromHistory(const HistoryEntry &entry, bool sendAgain)
{
    const OutgoingMessage &m = entry.message;
    TabIndex tab = TabIndex::Message;
    switch (m.kind) {
    case SendKind::Text:
    case SendKind::Flash:
        m_textTab->editMessage(m.text, m.kind == SendKind::Flash);
        break;
    case SendKind::Ringtone:
        tab = TabIndex::Ringtone;
        ringtoneTab()->editRingtone(m.rtttl);
        break;
    case SendKind::OperatorLogo:
    case SendKind::GroupGraphic:
    case SendKind::PictureMessage: {
        tab = TabIndex::Picture;
        const PictureSendKind kind = m.kind == SendKind::OperatorLogo ? PictureSendKind::OperatorLogo
            : m.kind == SendKind::GroupGraphic                        ? PictureSendKind::GroupGraphic
                                                                      : PictureSendKind::PictureMessage;
        // A picture exactly kSmallPictureHeight rows high keeps that height; one row more already
        // takes kLargePictureHeight.
        const int height = m.picture.height() > kSmallPictureHeight ? kLargePictureHeight : kSmallPictureHeight;
        pictureTab()->editPicture(pictureBitsFromImage(m.picture, height), kind, m.text, m.operatorCode);
        break;
    }
    }
    // The phone-book entry of that name when it holds the number, else the number as sent.
    QString recipient = m.recipientNumber;
    // The name counts only when its entry's normalized number ends with the number sent, e.g. an
    // entry normalizing to 4412345 matches a sent 12345; otherwise the bare number goes in.
    if (const std::optional<QString> named = phoneBookEntryNamed(m_phoneBook, m.recipientName);
        named && normalizedNumber(recipientNumberOf(*named)).endsWith(m.recipientNumber))
        recipient = *named;
    TabPage *shown = page(tab);
    // The recipient is set before the tab shows; a send-again then clicks the send button, so it
    // goes through the same path as a user's click.
    shown->recipientFrame()->recipientBox()->setEditText(recipient);
    m_tabs->setCurrentIndex(int(tab));
    if (sendAgain)
        shown->sendButton()->click();
    else
        activateWindow();
}

bool MainWindow::savePhoneBook()
{
    // Its result is not checked on close; the close goes ahead either way.
    return m_phoneBook.save(m_settings.appFolder + QString::fromLatin1(kPhoneBookFileName));
}

bool MainWindow::event(QEvent *event)
{
    // Each activation selects the message and puts the focus in it.
    if (event->type() == QEvent::WindowActivate)
        m_textTab->activate();
    // Once the first frame is out, the history's database driver (and its
    // file, when there is one) is made ready off the window's thread, so the
    // first send does not wait for it.
    if (event->type() == QEvent::Paint && !m_historyPrepared) {
        // Set first, so this runs on the first paint only.
        m_historyPrepared = true;
        prepareHistoryInBackground(m_history->path());
        // Queued, so the other tabs are built after this paint, not during it.
        QMetaObject::invokeMethod(this, &MainWindow::buildAllTabs, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Every way of closing writes the phone book back; the close is never refused.
    savePhoneBook();
    // Posted events are delivered before the other windows are closed.
    QCoreApplication::sendPostedEvents();
    // Every other visible top-level window closes with this one.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget->isVisible())
            widget->close();
    }
    event->accept();
}

} // namespace pelmora
