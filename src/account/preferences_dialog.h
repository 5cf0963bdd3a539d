#pragma once

#include "service/reply.h"

#include <QByteArray>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pelmora {

class AccountCheck;
class Desktop;
class LoadedNetworkTransfer;
class Prompter;
struct AccountVerdict;
struct ServiceConfig;
struct SettingsState;

// What the preferences dialog works with; the main window owns every piece.
struct PreferencesContext
{
    SettingsState &settings;
    const ServiceConfig &service;
    Prompter &prompter;
    Desktop &desktop;
    QByteArray trustedCertificates; // PEM, trusted besides the system's
};

// The account, the sender, the protocol and the proxy server.
// Shown application-modal with show(); a changed account is checked with the
// service before anything is stored, without a nested event loop: OK starts
// the check and the accept goes on when the check has ended.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(const PreferencesContext &context, QWidget *parent = nullptr);
    ~PreferencesDialog() override;

    AccountCheck &accountCheck() { return *m_check; }

    void confirm();
    void discard();
    void explainSender();

    static constexpr auto kExplanation =
        "Your Number or Your Name will show on the recipient's phone as the sender of the message.  "
        "You are limited to 16 numbers or 11 alphanumeric characters. Remember to include your Country and "
        "Area/City Codes (Example: 17145551234).";

signals:
    // A checked account: its status and balance belong on the main window.
    void accountConfirmed(const QString &status);
    void balanceReported(const pelmora::BalanceLine &line);
    // The stored proxy choice changed; the main window's transfer follows it.
    void connectionSettingsSaved();

public slots:
    // The close box and Escape leave the way Cancel does.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadValues();
    void checkAccount();
    void setAccountBoxesLocked(bool locked);
    void limitSenderTyping();
    void onVerdict(const AccountVerdict &verdict);
    void onCheckEnded();
    void finishAccept();
    void accountMissing(QLineEdit *box);

    PreferencesContext m_context;
    LoadedNetworkTransfer *m_transfer = nullptr;
    AccountCheck *m_check = nullptr;
    bool m_acceptPending = false;
    // The account as sent to the check that runs or ran last.
    QString m_checkedUserId;
    QString m_checkedPin;

    QGroupBox *m_protocolFrame = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_sender = nullptr;
    QLabel *m_senderHelp = nullptr;
    QRadioButton *m_https = nullptr;
    QRadioButton *m_http = nullptr;
    QCheckBox *m_proxy = nullptr;
    QLineEdit *m_proxyAddress = nullptr;
    QLineEdit *m_proxyPort = nullptr;
    QLabel *m_please = nullptr;
    QLabel *m_statusAccount = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace pelmora
