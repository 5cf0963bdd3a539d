#include "account/preferences_dialog.h"

#include "account/account_check.h"
#include "account/account_file.h"
#include "account/settings_store.h"
#include "base/desktop.h"
#include "app/main_window.h"
#include "base/prompter.h"
#include "service/network_transfer.h"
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

namespace pelmora {

namespace {

constexpr int kMaxSenderLength = 16;

QLabel *makeLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    return label;
}

QLineEdit *makeBox(const char *name, QLabel *label, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label->text());
    label->setBuddy(box);
    return box;
}

} // namespace

PreferencesDialog::PreferencesDialog(MainWindow &window)
    : QDialog(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Preferences"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("Verdana")));

    auto *inet1 = new NetworkTransfer(window.service(), this);
    inet1->setObjectName(QStringLiteral("Inet1"));
    inet1->addTrustedCertificates(window.trustedCertificates());
    m_inet1 = inet1;
    m_check = new AccountCheck(*m_inet1, this);
    m_check->setObjectName(QStringLiteral("accountCheck"));
    connect(m_check, &AccountCheck::statusChanged, this, [this](const QString &status) {
        m_statusAccount->setText(status);
        m_statusAccount->show();
    });
    connect(m_check, &AccountCheck::verdict, this, &PreferencesDialog::onVerdict);
    connect(m_check, &AccountCheck::ended, this, &PreferencesDialog::onCheckEnded);

    buildControls();
    Form_Load();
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
    account->setObjectName(QStringLiteral("fraAccount"));
    account->setAccessibleName(account->title());
    QLabel *label4 = makeLabel("Label4", tr("Username/Member ID:"), account);
    m_userName = makeBox("txtUsername", label4, account);
    QLabel *label5 = makeLabel("Label5", tr("PIN code:"), account);
    m_password = makeBox("txtPassword", label5, account);
    m_password->setEchoMode(QLineEdit::Password);
    // The mask is "*" whatever the style would choose.
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    auto *accountLayout = new QGridLayout(account);
    accountLayout->addWidget(label4, 0, 0);
    accountLayout->addWidget(m_userName, 0, 1);
    accountLayout->addWidget(label5, 1, 0);
    accountLayout->addWidget(m_password, 1, 1);

    auto *senderFrame = new QGroupBox(tr("Sender's Information"), this);
    senderFrame->setObjectName(QStringLiteral("fraSender"));
    senderFrame->setAccessibleName(senderFrame->title());
    QLabel *label6 = makeLabel("Label6", tr("Your Phone Number or Your Name"), senderFrame);
    m_sender = makeBox("txtSenderNumber", label6, senderFrame);
    m_sender->setMaxLength(kMaxSenderLength);
    m_label10 = makeLabel("Label10", tr("What is this?"), senderFrame);
    m_label10->setCursor(Qt::PointingHandCursor);
    QFont linkFont = m_label10->font();
    linkFont.setUnderline(true);
    m_label10->setFont(linkFont);
    m_label10->installEventFilter(this);
    auto *senderLayout = new QGridLayout(senderFrame);
    senderLayout->addWidget(label6, 0, 0, 1, 2);
    senderLayout->addWidget(m_sender, 1, 0);
    senderLayout->addWidget(m_label10, 1, 1);

    m_protocolFrame = new QGroupBox(tr("Preferences"), this);
    m_protocolFrame->setObjectName(QStringLiteral("fraProtocol"));
    m_protocolFrame->setAccessibleName(m_protocolFrame->title());
    m_https = new QRadioButton(tr("HTTPS (SSL)"), m_protocolFrame);
    m_https->setObjectName(QStringLiteral("OptHTTPS"));
    m_https->setAccessibleName(m_https->text());
    m_http = new QRadioButton(tr("HTTP (Non SSL)"), m_protocolFrame);
    m_http->setObjectName(QStringLiteral("OptHTTP"));
    m_http->setAccessibleName(m_http->text());
    QLabel *label37 = makeLabel("Label37", tr("Use Proxyserver:"), m_protocolFrame);
    m_proxy = new QCheckBox(m_protocolFrame);
    m_proxy->setObjectName(QStringLiteral("chkProxy"));
    m_proxy->setAccessibleName(label37->text());
    label37->setBuddy(m_proxy);
    QLabel *label39 = makeLabel("Label39", tr("Proxyserver:"), m_protocolFrame);
    m_proxyAddress = makeBox("txtTCPProxyAdress", label39, m_protocolFrame);
    QLabel *label38 = makeLabel("Label38", tr("Port:"), m_protocolFrame);
    m_proxyPort = makeBox("txtTCPProxyPort", label38, m_protocolFrame);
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

    m_please = makeLabel("lblPlease", tr("Please enter ID and PIN from the email sent to you."), this);
    m_please->setWordWrap(true);
    m_please->hide();
    m_statusAccount = new QLabel(this);
    m_statusAccount->setObjectName(QStringLiteral("lblStatusAccount"));
    m_statusAccount->setAccessibleName(tr("Account check"));
    m_statusAccount->hide();

    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setAccessibleName(m_ok->text());
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAccessibleName(m_cancel->text());
    connect(m_ok, &QPushButton::clicked, this, &PreferencesDialog::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &PreferencesDialog::cmdCancel_Click);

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

void PreferencesDialog::Form_Load()
{
    SettingsState &s = m_window.settings();
    if (s.FirstRunMarker == u"User" || s.FirstRunMarker == u"Pelm") {
        m_protocolFrame->hide();
        m_please->show();
        m_userName->clear();
        m_password->clear();
        m_sender->clear();
        // The sign-up page that start-up opened comes to the front.
        if (s.FirstRunMarker == u"User")
            m_window.desktop().raiseWindow(m_window.service().SiteName);
    } else {
        m_userName->setText(s.UserId);
        m_password->setText(s.UserPin);
        m_sender->setText(s.Sendernumber);
    }
    m_proxyAddress->setText(s.ProxyAdress);
    m_proxyPort->setText(s.ProxyPort);
    m_proxy->setChecked(s.useProxy());
    if (s.UseHttps)
        m_https->setChecked(true);
    else
        m_http->setChecked(true);
    adjustSize();
    centreOnScreen(this);
}

void PreferencesDialog::accountMissing(QLineEdit *box)
{
    box->setFocus();
    m_window.prompter().message(this, MessageIcon::Information, tr("Account information?"),
                                tr("You must enter Username and PIN if you want to use TCP/IP. "
                                   "Read HELP about how to open an account."));
}

void PreferencesDialog::cmdOK_Click()
{
    if (m_check->checking())
        return;
    m_check->clearAccountOk();
    // Blanks count as content here; they are trimmed away only when stored.
    if (m_userName->text().isEmpty()) {
        accountMissing(m_userName);
        return;
    }
    if (m_password->text().isEmpty()) {
        accountMissing(m_password);
        return;
    }
    SettingsState &s = m_window.settings();
    if (m_proxy->isChecked()) {
        if (m_proxyAddress->text().isEmpty()) {
            m_proxyAddress->setFocus();
            m_window.prompter().message(this, MessageIcon::Information, tr("Proxy?"),
                                        tr("Enter name or IP for proxyserver!"));
            return;
        }
        s.Proxy = QStringLiteral("1");
    } else {
        s.Proxy = QStringLiteral("0");
    }
    if (m_userName->text() != s.UserId || m_password->text() != s.UserPin) {
        CheckAccount();
        return;
    }
    finishAccept();
}

void PreferencesDialog::CheckAccount()
{
    m_ok->setEnabled(false);
    // The check goes the way the dialog's proxy choice says.
    if (m_proxy->isChecked()) {
        m_inet1->setAccessType(TransferControl::AccessType::NamedProxy);
        m_inet1->setProxy(m_proxyAddress->text().trimmed() + u':' + m_proxyPort->text().trimmed());
        m_inet1->setRemotePort(80);
    } else {
        m_inet1->setAccessType(TransferControl::AccessType::Direct);
    }
    m_acceptPending = true;
    m_check->start(m_window.service(), m_userName->text(), m_password->text(), m_window.settings().AppVersion,
                   m_https->isChecked());
}

void PreferencesDialog::onVerdict(const AccountVerdict &verdict)
{
    if (verdict.accountOk) {
        m_window.setStatus(verdict.status);
        if (verdict.balance)
            m_window.showBalance(*verdict.balance);
    }
    if (verdict.focusUserName)
        m_userName->setFocus();
    m_window.desktop().beep();
}

void PreferencesDialog::onCheckEnded()
{
    m_ok->setEnabled(true);
    if (!m_acceptPending)
        return;
    m_acceptPending = false;
    if (m_check->AccountOk())
        finishAccept();
}

void PreferencesDialog::finishAccept()
{
    SettingsState &s = m_window.settings();
    s.Sendernumber = m_sender->text().trimmed();
    s.ProxyAdress = m_proxyAddress->text().trimmed();
    s.ProxyPort = m_proxyPort->text().trimmed();
    s.UserId = m_userName->text().trimmed();
    s.UserPin = m_password->text().trimmed();
    AccountFile::SaveAccount(s);
    s.UseHttps = m_https->isChecked();
    saveSettings(s);
    // The new connection settings hold for the next send, not only after a restart.
    m_window.applyConnectionSettings(m_window.Inet1());
    s.FirstRunMarker.clear();
    QDialog::accept();
}

void PreferencesDialog::cmdCancel_Click()
{
    m_acceptPending = false;
    // Also a late reply after a time-out has nobody left to read it.
    m_check->cancel();
    m_window.settings().FirstRunMarker.clear();
    QDialog::reject();
}

void PreferencesDialog::reject()
{
    cmdCancel_Click();
}

void PreferencesDialog::Label10_Click()
{
    m_window.prompter().message(this, MessageIcon::Information, tr("Message originator."),
                                QString::fromLatin1(kExplanation));
}

bool PreferencesDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label10 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label10_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pelmora
