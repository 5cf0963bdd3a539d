#include "account/account_check.h"

#include "service/service_config.h"
#include "service/request_builder.h"
#include "service/http_transfer.h"

namespace pelmora {

AccountVerdict interpretAccountReply(const QString &reply)
{
    const ReplyFields fields = splitReply(reply);
    AccountVerdict verdict;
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
    m_checkDone = false;
    m_checkFailed = false;
    m_checking = true;
    emit statusChanged(QString::fromLatin1(kChecking));
    const ServiceRequest request = buildQueryRequest(service, userId, userPin, appVersion);
    m_exchange.start(request.url, request.body, https);
}

void AccountCheck::cancel()
{
    m_checking = false;
    m_exchange.cancel();
}

void AccountCheck::onCompleted(const QString &reply)
{
    const AccountVerdict result = interpretAccountReply(reply);
    if (result.accountOk)
        m_accountOk = true;
    emit statusChanged(result.status);
    emit verdict(result);
    if (m_checking)
        EndAccountCheck();
}

void AccountCheck::onTransferError(const QString &status)
{
    emit statusChanged(status);
    if (!m_checking)
        return;
    m_checkFailed = true;
    EndAccountCheck();
}

void AccountCheck::onTimedOut()
{
    emit statusChanged(QString::fromLatin1(kNoResponse));
    m_checkFailed = true;
    EndAccountCheck();
}

void AccountCheck::EndAccountCheck()
{
    m_exchange.stopTimer();
    m_checking = false;
    m_checkDone = true;
    emit ended();
}

} // namespace pelmora
