/*
 * Runs one POST over an HttpTransfer and times its reply. start() sets the protocol, clears the
 * tick count and starts a repeating timer before posting. The transfer's finished or failed signal
 * stops the timer and becomes completed or transferError. Each tick is counted, and one past
 * timing().timeoutTicks stops the timer and emits timedOut while the request keeps running.
 */
#include "service/exchange.h"

#include "base/timing.h"
#include "service/http_transfer.h"

namespace pelmora {

Exchange::Exchange(HttpTransfer &transfer, const QString &timerName, QObject *parent)
    : QObject(parent)
    , m_transfer(transfer)
    , m_timer(this)
{
    m_timer.setObjectName(timerName);
    connect(&m_timer, &QTimer::timeout, this, &Exchange::onTick);
    connect(&m_transfer, &HttpTransfer::finished, this, &Exchange::onFinished);
    connect(&m_transfer, &HttpTransfer::failed, this, &Exchange::onFailed);
}

void Exchange::start(const QString &url, const QString &body, bool https)
{
    m_transfer.setProtocol(https ? HttpTransfer::Protocol::Https : HttpTransfer::Protocol::Http);
    m_ticks = 0;
    // Armed before post(), so a failure reported from inside post() still finds a running timer to
    // stop.
    m_timer.setInterval(timing().replyTick);
    m_timer.start();
    m_transfer.post(url, body.toUtf8());
}

void Exchange::cancel()
{
    m_timer.stop();
    m_transfer.abort();
}

void Exchange::stopTimer()
{
    m_timer.stop();
}

void Exchange::onFailed(int code, const QString &text)
{
    m_transfer.abort();
    m_timer.stop();
    emit transferError(QStringLiteral(" Error: ") + QString::number(code) + u':' + text);
}

void Exchange::onFinished(const QByteArray &reply)
{
    m_timer.stop();
    emit completed(QString::fromUtf8(reply));
}

void Exchange::onTick()
{
    ++m_ticks;
    // With timeoutTicks at 3, ticks 1 to 3 pass and the fourth emits timedOut.
    if (m_ticks > timing().timeoutTicks) {
        m_timer.stop();
        m_ticks = 0;
        emit timedOut();
    }
}

} // namespace pelmora
