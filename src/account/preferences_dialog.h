#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pelmora {

class AccountCheck;
class MainWindow;
class NetworkTransfer;
struct AccountVerdict;

// Form2: the account, the sender, the protocol and the proxy server.
// Shown application-modal with show(); a changed account is checked with the
// service before anything is stored, without a nested event loop: OK starts
// the check and the accept goes on when the check has ended.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(MainWindow &window);
    ~PreferencesDialog() override;

    AccountCheck &accountCheck() { return *m_check; }

    void confirm();
    void discard();
    void explainSender();

    static constexpr auto kExplanation =
        "Your Number or Your Name will show on the recipient's phone as the sender of the message.  "
        "You are limited to 16 numbers or 11 alphanumeric characters. Remember to include your Country and "
        "Area/City Codes (Example: 17145551234).";

public slots:
    // The close box and Escape leave the way Cancel does.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadValues();
    void CheckAccount();
    void onVerdict(const AccountVerdict &verdict);
    void onCheckEnded();
    void finishAccept();
    void accountMissing(QLineEdit *box);

    MainWindow &m_window;
    NetworkTransfer *m_inet1 = nullptr;
    AccountCheck *m_check = nullptr;
    bool m_acceptPending = false;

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
