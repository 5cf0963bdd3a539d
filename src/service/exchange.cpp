#include "service/exchange.h"

#include "base/timing.h"
#include "service/transfer_control.h"

namespace pelmora {

Exchange::Exchange(TransferControl &transfer, const QString &timerName, QObject *parent)
    : QObject(parent)
    , m_transfer(transfer)
    , m_timer(this)
{
    m_timer.setObjectName(timerName);
    connect(&m_timer, &QTimer::timeout, this, &Exchange::onTick);
    connect(&m_transfer, &TransferControl::StateChanged, this, &Exchange::onStateChanged);
}

void Exchange::start(const QString &url, const QString &body, bool https)
{
    m_transfer.setProtocol(https ? TransferControl::Protocol::Https : TransferControl::Protocol::Http);
    m_ticks = 0;
    m_timer.setInterval(timing().replyTick);
    m_timer.start();
    m_transfer.Execute(url, QStringLiteral("POST"), body, QString::fromLatin1(kFormHeader));
}

void Exchange::cancel()
{
    m_timer.stop();
    m_transfer.Cancel();
}

void Exchange::stopTimer()
{
    m_timer.stop();
}

void Exchange::onStateChanged(int state)
{
    if (state == TransferControl::Error) {
        const QString status = QStringLiteral(" Error: ") + QString::number(m_transfer.ResponseCode())
            + u':' + m_transfer.ResponseInfo();
        if (m_transfer.StillExecuting())
            m_transfer.Cancel();
        m_timer.stop();
        emit transferError(status);
    } else if (state == TransferControl::ResponseCompleted) {
        QString reply;
        for (QString piece = m_transfer.GetChunk(1024); !piece.isEmpty(); piece = m_transfer.GetChunk(1024))
            reply += piece;
        m_timer.stop();
        emit completed(reply);
    }
}

void Exchange::onTick()
{
    ++m_ticks;
    if (m_ticks > timing().timeoutTicks) {
        m_timer.stop();
        m_ticks = 0;
        emit timedOut();
    }
}

} // namespace pelmora
