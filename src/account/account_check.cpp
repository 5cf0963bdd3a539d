/*
 * Queries the service about an account and turns its reply into an AccountVerdict. start() sends
 * the query through an Exchange, whose reply, transfer-error and time-out signals each reach one
 * handler, and each handler that closes the check does so through finish(). m_checking is set by
 * start() and cleared by finish() and cancel(). It keeps a reply or error that comes after the
 * close from ending the check a second time.
 */
#include "account/account_check.h"

#include "service/service_config.h"
#include "service/request_builder.h"
#include "service/http_transfer.h"

namespace pelmora {

namespace {

constexpr auto kCheckingText = " Please, wait! Checking account...";
constexpr auto kNoResponseText = " No response from server, try again later";

} // namespace

AccountVerdict interpretAccountReply(const QString &reply)
{
    const ReplyFields fields = splitReply(reply);
    AccountVerdict verdict;
    // The tests run in this order, so a code field holding both numbers, such as "9581", is read
    // as 81.
    if (fields.code.contains(u"81")) {
        verdict.status = QStringLiteral(" Account ok!");
        verdict.accountOk = true;
        verdict.balance = balanceLineFor(fields.balance);
    } else if (fields.code.contains(u"95")) {
        verdict.status = QStringLiteral(" Transmission temporarily failed, try again later");
    } else if (fields.code.contains(u"99")) {
        verdict.status = QStringLiteral(" Not a valid account!");
        verdict.focusUserName = true;
    } else {
        verdict.status = QStringLiteral(" Unknown responsecode from server");
    }
    return verdict;
}

AccountCheck::AccountCheck(HttpTransfer &transfer, QObject *parent)
    : QObject(parent)
    , m_exchange(transfer, QStringLiteral("accountCheckTimer"), this)
{
    connect(&m_exchange, &Exchange::completed, this, &AccountCheck::onCompleted);
    connect(&m_exchange, &Exchange::transferError, this, &AccountCheck::onTransferError);
    connect(&m_exchange, &Exchange::timedOut, this, &AccountCheck::onTimedOut);
}

void AccountCheck::start(const ServiceConfig &service, const QString &userId, const QString &userPin,
                         const QString &appVersion, bool https)
{
    m_checking = true;
    emit statusChanged(QString::fromLatin1(kCheckingText));
    const ServiceRequest request = buildQueryRequest(service, userId, userPin, appVersion);
    m_exchange.start(request.url, request.body, https);
}

void AccountCheck::cancel()
{
    // Cleared before the exchange is cancelled, so a reply or transfer error that still arrives
    // emits no ended().
    m_checking = false;
    m_exchange.cancel();
}

void AccountCheck::onCompleted(const QString &reply)
{
    const AccountVerdict result = interpretAccountReply(reply);
    // Acceptance is only ever set here, never cleared, so it lasts until resetAcceptance().
    if (result.accountOk)
        m_accountAccepted = true;
    emit statusChanged(result.status);
    emit verdict(result);
    if (m_checking)
        finish();
}

void AccountCheck::onTransferError(const QString &status)
{
    emit statusChanged(status);
    if (!m_checking)
        return;
    finish();
}

void AccountCheck::onTimedOut()
{
    emit statusChanged(QString::fromLatin1(kNoResponseText));
    finish();
}

void AccountCheck::finish()
{
    // Stopping the timer after a reply or error keeps a time-out from closing the same check
    // again.
    m_exchange.stopTimer();
    m_checking = false;
    emit ended();
}

} // namespace pelmora
