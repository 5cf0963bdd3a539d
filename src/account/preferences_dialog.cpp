/*
 * Builds the preferences dialog and carries an OK through to stored settings. The constructor
 * creates a private transfer and AccountCheck, lays out the controls and fills them from
 * SettingsState. confirm() validates the boxes, then either accepts at once when the account is
 * unchanged or starts a check with the account boxes locked. onVerdict() reports each interpreted
 * reply, and onCheckEnded() finishes the accept only when the check accepted the account the boxes
 * still show. finishAccept() stores the trimmed values and saves the files; discard() cancels any
 * check and rejects.
 */
#include "account/preferences_dialog.h"

#include "account/account_check.h"
#include "account/account_file.h"
#include "account/settings_store.h"
#include "base/desktop.h"
#include "base/settings_state.h"
#include "base/prompter.h"
#include "base/result_label.h"
#include "service/loaded_network_transfer.h"
#include "base/window_placement.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pelmora {

namespace {

// The typing limit for the sender box; loadValues widens it for a longer stored sender and
// limitSenderTyping narrows it back.
constexpr int kMaxSenderLength = 16;

QLabel *makeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    return label;
}

// As the label's buddy, the box receives focus from the label's mnemonic and is announced by the
// label's text.
QLineEdit *makeBox(const char *name, QLabel *label, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label->text());
    label->setBuddy(box);
    return box;
}

} // namespace

PreferencesDialog::PreferencesDialog(const PreferencesContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(tr("Preferences"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("Verdana")));

    // The dialog has its own transfer, so the proxy that checkAccount sets applies to this
    // dialog's queries only.
    m_transfer = new LoadedNetworkTransfer(context.service, context.trustedCertificates, this);
    m_transfer->setObjectName(QStringLiteral("transfer"));
    m_check = new AccountCheck(*m_transfer, this);
    m_check->setObjectName(QStringLiteral("accountCheck"));
    // The lambda reaches m_statusAccount, which buildControls creates later. It can run only after
    // start(), so the label exists by then.
    connect(m_check, &AccountCheck::statusChanged, this, [this](const QString &status) {
        showResult(m_statusAccount, status);
        m_statusAccount->show();
    });
    connect(m_check, &AccountCheck::verdict, this, &PreferencesDialog::onVerdict);
    connect(m_check, &AccountCheck::ended, this, &PreferencesDialog::onCheckEnded);

    buildControls();
    loadValues();
}

PreferencesDialog::~PreferencesDialog()
{
    // The check refers to the transfer control; it goes first.
    delete m_check;
    m_check = nullptr;
}

void PreferencesDialog::buildControls()
{
    auto *account = new QGroupBox(tr("Account Information"), this);
    account->setObjectName(QStringLiteral("accountGroup"));
    account->setAccessibleName(account->title());
    QLabel *label4 = makeLabel("userIdLabel", tr("Username/Member ID:"), account);
    m_userName = makeBox("userIdEdit", label4, account);
    QLabel *label5 = makeLabel("pinLabel", tr("PIN code:"), account);
    m_password = makeBox("pinEdit", label5, account);
    m_password->setEchoMode(QLineEdit::Password);
    // The mask is "*" whatever the style would choose.
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    auto *accountLayout = new QGridLayout(account);
    accountLayout->addWidget(label4, 0, 0);
    accountLayout->addWidget(m_userName, 0, 1);
    accountLayout->addWidget(label5, 1, 0);
    accountLayout->addWidget(m_password, 1, 1);

    auto *senderFrame = new QGroupBox(tr("Sender's Information"), this);
    senderFrame->setObjectName(QStringLiteral("senderGroup"));
    senderFrame->setAccessibleName(senderFrame->title());
    QLabel *label6 = makeLabel("senderLabel", tr("Your Phone Number or Your Name"), senderFrame);
    m_sender = makeBox("senderEdit", label6, senderFrame);
    m_sender->setMaxLength(kMaxSenderLength);
    // textEdited fires for user edits only, so the setText in loadValues does not narrow the
    // limit.
    connect(m_sender, &QLineEdit::textEdited, this, &PreferencesDialog::limitSenderTyping);
    m_senderHelp = makeLabel("senderHelpLink", tr("What is this?"), senderFrame);
    m_senderHelp->setCursor(Qt::PointingHandCursor);
    QFont linkFont = m_senderHelp->font();
    linkFont.setUnderline(true);
    m_senderHelp->setFont(linkFont);
    // The filter turns a left-button release on this label into explainSender(); see eventFilter.
    m_senderHelp->installEventFilter(this);
    auto *senderLayout = new QGridLayout(senderFrame);
    senderLayout->addWidget(label6, 0, 0, 1, 2);
    senderLayout->addWidget(m_sender, 1, 0);
    senderLayout->addWidget(m_senderHelp, 1, 1);

    m_protocolFrame = new QGroupBox(tr("Preferences"), this);
    m_protocolFrame->setObjectName(QStringLiteral("protocolGroup"));
    m_protocolFrame->setAccessibleName(m_protocolFrame->title());
    m_https = new QRadioButton(tr("HTTPS (SSL)"), m_protocolFrame);
    m_https->setObjectName(QStringLiteral("httpsOption"));
    m_https->setAccessibleName(m_https->text());
    m_http = new QRadioButton(tr("HTTP (Non SSL)"), m_protocolFrame);
    m_http->setObjectName(QStringLiteral("httpOption"));
    m_http->setAccessibleName(m_http->text());
    QLabel *label37 = makeLabel("useProxyLabel", tr("Use Proxyserver:"), m_protocolFrame);
    m_proxy = new QCheckBox(m_protocolFrame);
    m_proxy->setObjectName(QStringLiteral("useProxyCheckBox"));
    m_proxy->setAccessibleName(label37->text());
    label37->setBuddy(m_proxy);
    QLabel *label39 = makeLabel("proxyAddressLabel", tr("Proxyserver:"), m_protocolFrame);
    m_proxyAddress = makeBox("proxyAddressEdit", label39, m_protocolFrame);
    QLabel *label38 = makeLabel("proxyPortLabel", tr("Port:"), m_protocolFrame);
    m_proxyPort = makeBox("proxyPortEdit", label38, m_protocolFrame);
    // A default that loadValues replaces with the stored port.
    m_proxyPort->setText(QStringLiteral("80"));
    auto *protocolLayout = new QGridLayout(m_protocolFrame);
    protocolLayout->addWidget(m_https, 0, 0, 1, 2);
    protocolLayout->addWidget(m_http, 0, 2, 1, 2);
    protocolLayout->addWidget(label37, 1, 0);
    protocolLayout->addWidget(m_proxy, 1, 1);
    protocolLayout->addWidget(label39, 2, 0);
    protocolLayout->addWidget(m_proxyAddress, 2, 1);
    protocolLayout->addWidget(label38, 2, 2);
    protocolLayout->addWidget(m_proxyPort, 2, 3);

    m_please = makeLabel("pleaseEnterLabel", tr("Please enter ID and PIN from the email sent to you."), this);
    m_please->setWordWrap(true);
    m_please->hide();
    m_statusAccount = new QLabel(this);
    m_statusAccount->setObjectName(QStringLiteral("accountCheckLabel"));
    setUpResultLabel(m_statusAccount, tr("Account check"));
    m_statusAccount->hide();

    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setAccessibleName(m_ok->text());
    // As the default button, Enter in any box runs confirm().
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(m_cancel->text());
    connect(m_ok, &QPushButton::clicked, this, &PreferencesDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &PreferencesDialog::discard);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_statusAccount, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(account);
    layout->addWidget(senderFrame);
    layout->addWidget(m_protocolFrame);
    layout->addWidget(m_please);
    layout->addLayout(buttons);
}

void PreferencesDialog::loadValues()
{
    SettingsState &s = m_context.settings;
    // On first run the protocol group stays hidden and the account and sender boxes start empty.
    // Proxy and protocol are still loaded below, so confirm reads the stored choices from the
    // hidden controls.
    if (s.firstRunMarker == u"User" || s.firstRunMarker == u"Pelm") {
        m_protocolFrame->hide();
        m_please->show();
        m_userName->clear();
        m_password->clear();
        m_sender->clear();
        // The sign-up page that start-up opened comes to the front.
        if (s.firstRunMarker == u"User")
            m_context.desktop.raiseWindow(m_context.service.siteName);
    } else {
        m_userName->setText(s.userId);
        m_password->setText(s.userPin);
        // Typing is limited, not loading: a longer stored sender shows whole.
        m_sender->setMaxLength(std::max(kMaxSenderLength, int(s.sender.size())));
        m_sender->setText(s.sender);
    }
    m_proxyAddress->setText(s.proxyAddress);
    m_proxyPort->setText(s.proxyPort);
    m_proxy->setChecked(s.useProxy);
    if (s.useHttps)
        m_https->setChecked(true);
    else
        m_http->setChecked(true);
    // adjustSize comes first so the centring uses the size after the frame and prompt were hidden
    // or shown.
    adjustSize();
    centreOnScreen(this);
}

// For example, a stored sender of 20 characters loads with a limit of 20; once edits bring it to
// 16, the limit drops to 16 and a 17th character is refused.
void PreferencesDialog::limitSenderTyping()
{
    // A longer stored sender may be edited but never grows past its stored
    // length; once the user has brought it within 16, 16 holds. Setting the
    // limit clears the box's undo history, so it is set only at that step.
    if (m_sender->maxLength() > kMaxSenderLength && m_sender->text().size() <= kMaxSenderLength)
        m_sender->setMaxLength(kMaxSenderLength);
}

void PreferencesDialog::accountMissing(QLineEdit *box)
{
    box->setFocus();
    m_context.prompter.message(this, MessageIcon::Information, tr("Account information?"),
                                tr("You must enter Username and PIN if you want to use TCP/IP. "
                                   "Read HELP about how to open an account."));
}

void PreferencesDialog::confirm()
{
    // A second OK while a check runs is ignored; the check's own end decides the accept.
    if (m_check->checking())
        return;
    // Cleared so an acceptance from an earlier check cannot complete this attempt.
    m_check->resetAcceptance();
    // Blanks count as content here; they are trimmed away only when stored.
    if (m_userName->text().isEmpty()) {
        accountMissing(m_userName);
        return;
    }
    if (m_password->text().isEmpty()) {
        accountMissing(m_password);
        return;
    }
    SettingsState &s = m_context.settings;
    if (m_proxy->isChecked()) {
        if (m_proxyAddress->text().isEmpty()) {
            m_proxyAddress->setFocus();
            m_context.prompter.message(this, MessageIcon::Information, tr("Proxy?"),
                                        tr("Enter name or IP for proxyserver!"));
            return;
        }
        // The proxy flag goes into the settings now, before any check, and is not undone if the
        // check fails or the dialog is cancelled.
        s.useProxy = true;
    } else {
        s.useProxy = false;
    }
    // The comparison uses the text as typed: " bob" against a stored "bob" starts a check, while
    // an unchanged account is accepted without one.
    if (m_userName->text() != s.userId || m_password->text() != s.userPin) {
        checkAccount();
        return;
    }
    finishAccept();
}

void PreferencesDialog::checkAccount()
{
    // OK stays disabled until onCheckEnded, whatever the outcome.
    m_ok->setEnabled(false);
    // What is stored is what was checked: the account boxes wait for the verdict.
    m_checkedUserId = m_userName->text();
    m_checkedPin = m_password->text();
    setAccountBoxesLocked(true);
    // The check goes the way the dialog's proxy choice says.
    m_transfer->setProxy(proxyServer(m_proxy->isChecked(), m_proxyAddress->text().trimmed(), m_proxyPort->text().trimmed()));
    // Set before start() so that ended(), however soon it comes, finds the accept pending.
    m_acceptPending = true;
    m_check->start(m_context.service, m_checkedUserId, m_checkedPin, m_context.settings.appVersion,
                   m_https->isChecked());
}

void PreferencesDialog::setAccountBoxesLocked(bool locked)
{
    // Read-only rather than disabled: the values stay readable, also to a screen reader.
    m_userName->setReadOnly(locked);
    m_password->setReadOnly(locked);
}

void PreferencesDialog::onVerdict(const AccountVerdict &verdict)
{
    // Verdicts also arrive for late replies after a time-out, so the main window can learn of an
    // accepted account even while this dialog stays open.
    if (verdict.accountOk) {
        emit accountConfirmed(verdict.status);
        if (verdict.balance)
            emit balanceReported(*verdict.balance);
    }
    if (verdict.focusUserName)
        m_userName->setFocus();
    // Every verdict beeps, accepted or not.
    m_context.desktop.beep();
}

void PreferencesDialog::onCheckEnded()
{
    m_ok->setEnabled(true);
    setAccountBoxesLocked(false);
    // Cleared by discard(), so a check that ends after Cancel accepts nothing.
    if (!m_acceptPending)
        return;
    m_acceptPending = false;
    // After a time-out, accountAccepted() is false and the dialog stays open. A late 81 reply then
    // sets acceptance and emits a verdict but no ended(), so the user presses OK again. There
    // confirm() resets acceptance and, since the boxes still differ from the stored account,
    // checks again.
    const bool unchangedSinceCheck = m_userName->text() == m_checkedUserId && m_password->text() == m_checkedPin;
    if (m_check->accountAccepted() && unchangedSinceCheck)
        finishAccept();
}

void PreferencesDialog::finishAccept()
{
    SettingsState &s = m_context.settings;
    // For example, a PIN of only spaces passes confirm()'s test, is trimmed to empty here, and
    // saveAccount then writes no file.
    s.sender = m_sender->text().trimmed();
    s.proxyAddress = m_proxyAddress->text().trimmed();
    s.proxyPort = m_proxyPort->text().trimmed();
    s.userId = m_userName->text().trimmed();
    s.userPin = m_password->text().trimmed();
    AccountFile::saveAccount(s);
    s.useHttps = m_https->isChecked();
    saveSettings(s);
    // The new connection settings hold for the next send, not only after a restart.
    emit connectionSettingsSaved();
    // saveSettings has already run while the marker still held its first-run value; discard()
    // clears it as well.
    s.firstRunMarker.clear();
    QDialog::accept();
}

void PreferencesDialog::discard()
{
    // Cleared first so that no ended() reaching onCheckEnded can complete an accept.
    m_acceptPending = false;
    // Also a late reply after a time-out has nobody left to read it.
    m_check->cancel();
    m_context.settings.firstRunMarker.clear();
    QDialog::reject();
}

void PreferencesDialog::reject()
{
    discard();
}

void PreferencesDialog::explainSender()
{
    m_context.prompter.message(this, MessageIcon::Information, tr("Message originator."),
                                QString::fromLatin1(kExplanation));
}

bool PreferencesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the help label opens the explanation. Returning true consumes
    // it, and every other event goes to QDialog's filter.
    if (watched == m_senderHelp && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        explainSender();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pelmora
