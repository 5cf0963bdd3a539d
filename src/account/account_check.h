#pragma once

#include "service/exchange.h"
#include "service/reply.h"

#include <QObject>
#include <QString>

#include <optional>

namespace pelmora {

struct ServiceConfig;
class HttpTransfer;

// What a reply to the account check means.
struct AccountVerdict
{
    QString status;                    // the caption of the account-check label
    bool accountOk = false;            // code 81: the account may be stored
    bool focusUserName = false;        // code 99: the user name is wrong
    std::optional<BalanceLine> balance; // shown on the main window when accepted
};

// Decides by containment, in the order 81, 95, 99, so "181" counts as 81.
AccountVerdict interpretAccountReply(const QString &reply);

// One account check over a transfer control of its own: the query layout to
// the message page and the reply timer "accountCheckTimer". Event-driven: start() returns
// at once, and ended() follows exactly once per check (reply, transfer error or
// time-out). A reply that arrives after the time-out is still interpreted and
// reported through verdict(), but ended() is not sent again.
class AccountCheck : public QObject
{
    Q_OBJECT

public:
    explicit AccountCheck(HttpTransfer &transfer, QObject *parent = nullptr);

    // The values go as typed (not trimmed).
    void start(const ServiceConfig &service, const QString &userId, const QString &userPin,
               const QString &appVersion, bool https);
    // Stops the timer and abandons the request; nothing follows.
    void cancel();

    // True while a check waits for its reply or its time-out.
    bool checking() const { return m_checking; }
    // A reply since the last resetAcceptance() accepted the account, also a
    // late one.
    bool accountAccepted() const { return m_accountAccepted; }
    void resetAcceptance() { m_accountAccepted = false; }

signals:
    void statusChanged(const QString &status);
    // A reply was interpreted (also a late one).
    void verdict(const AccountVerdict &verdict);
    // The check is over: reply, transfer error or time-out.
    void ended();

private:
    void onCompleted(const QString &reply);
    void onTransferError(const QString &status);
    void onTimedOut();
    void finish();

    Exchange m_exchange;
    bool m_accountAccepted = false;
    bool m_checking = false;
};

} // namespace pelmora
