/*
 * Runs one transmission, or a series of them, through an Exchange and reports it as status text
 * and signals. start builds the requests and sendPart posts them one at a time. Each reply, error
 * or time-out ends in scheduleRestore, which waits partPause before the next picture-message part,
 * or restoreWait before going Idle, or Between inside a series. m_phase carries the state across
 * these callbacks, and errors and time-outs that arrive outside InFlight are ignored, while a
 * reply is still shown.
 */
#include "service/transmission.h"

#include "base/timing.h"
#include "service/http_transfer.h"

namespace pelmora {

TransmissionController::TransmissionController(HttpTransfer &transfer, QObject *parent)
    : QObject(parent)
    , m_exchange(transfer, QStringLiteral("replyTimer"), this)
{
    m_restoreTimer.setSingleShot(true);
    // The pause between picture-message parts is a least wait: a coarse
    // timer may end it up to 5 % early.
    m_restoreTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_restoreTimer, &QTimer::timeout, this, &TransmissionController::onRestoreTimer);
    // A reply after the transmission has ended stays readable as long as any
    // result, then the line goes back to " Idle".
    m_lateReplyTimer.setSingleShot(true);
    // Only goes back to " Idle" if no new transmission has started meanwhile.
    connect(&m_lateReplyTimer, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::Idle)
            setStatus(QStringLiteral(" Idle"));
    });
    connect(&m_exchange, &Exchange::completed, this, &TransmissionController::onCompleted);
    connect(&m_exchange, &Exchange::transferError, this, &TransmissionController::onTransferError);
    connect(&m_exchange, &Exchange::timedOut, this, &TransmissionController::onTimedOut);
}

void TransmissionController::setStatus(const QString &status)
{
    m_status = status;
    emit statusChanged(status);
}

bool TransmissionController::start(MessageKind kind, bool https, const std::function<QList<ServiceRequest>()> &build)
{
    if (!canStart())
        return false;
    // beginSeries sets the position to 0, so the first start of a series makes it 1 and shows "
    // Sending 1 of 3...".
    if (m_seriesCount > 0)
        ++m_seriesPosition;
    // Stopped so a late reply's timer cannot overwrite the new status.
    m_lateReplyTimer.stop();
    m_kind = kind;
    m_https = https;
    m_phase = Phase::InFlight;
    emit started(m_kind);

    m_failed = false;
    m_partIndex = 0;
    setStatus(QStringLiteral(" Connecting..."));

    m_parts = build();
    // No requests: the transmission counts as started and failed, and goes straight to the restore
    // wait with " Connecting..." still shown.
    if (m_parts.isEmpty()) {
        m_failed = true;
        scheduleRestore();
        return true;
    }
    sendPart(0);
    return true;
}

bool TransmissionController::beginSeries(int count)
{
    if (busy() || count < 1)
        return false;
    m_seriesCount = count;
    m_seriesPosition = 0;
    return true;
}

void TransmissionController::endSeries(const QString &status)
{
    m_seriesCount = 0;
    m_seriesPosition = 0;
    // A transmission still under way ends as a single one does.
    if (m_phase != Phase::Between)
        return;
    m_phase = Phase::Idle;
    setStatus(status);
    emit finished(m_kind);
}

QString TransmissionController::sendingStatus() const
{
    // At position 2 of 3 with a three-part message at index 0: " Sending 2 of 3, part 1 of 3".
    if (m_seriesCount > 1) {
        const QString status = QStringLiteral(" Sending ") + QString::number(m_seriesPosition) + QStringLiteral(" of ")
            + QString::number(m_seriesCount);
        if (m_parts.size() > 1)
            return status + QStringLiteral(", part ") + QString::number(m_partIndex + 1) + QStringLiteral(" of ")
                + QString::number(m_parts.size());
        return status + QStringLiteral("...");
    }
    switch (m_kind) {
    case MessageKind::Text:
        return QStringLiteral(" Sending message...");
    case MessageKind::Balance:
        return QStringLiteral(" Checking balance...");
    case MessageKind::Ringtone:
        return QStringLiteral(" Sending ringtone...");
    case MessageKind::Picture:
    case MessageKind::PictureMessage:
        break;
    }
    // Picture kinds: index 1 of three parts shows " Sending part 2 of 3".
    if (m_parts.size() > 1)
        return QStringLiteral(" Sending part ") + QString::number(m_partIndex + 1) + QStringLiteral(" of ")
            + QString::number(m_parts.size());
    return QStringLiteral(" Sending picture...");
}

void TransmissionController::sendPart(int index)
{
    m_phase = Phase::InFlight;
    m_partIndex = index;
    setStatus(sendingStatus());
    m_exchange.start(m_parts[index].url, m_parts[index].body, m_https);
}

void TransmissionController::onCompleted(const QString &reply)
{
    // A late reply is judged against the part last sent.
    const ReplyOutcome outcome = interpretReply(reply, {m_kind, m_partIndex, m_appVersion});
    if (outcome.status)
        setStatus(*outcome.status);
    // m_failed is only cleared by start, so a failed part stops the parts after it.
    if (outcome.failed)
        m_failed = true;
    emit replyInterpreted(outcome);
    emit beep();
    // A late reply (after the time-out) is shown, but the transmission has
    // already been ended by then.
    if (m_phase == Phase::InFlight)
        scheduleRestore();
    else if (m_phase == Phase::Idle)
        m_lateReplyTimer.start(timing().restoreWait);
}

void TransmissionController::endWithFailure(const QString &status)
{
    setStatus(status);
    m_failed = true;
    scheduleRestore();
}

void TransmissionController::onTransferError(const QString &status)
{
    if (m_phase == Phase::InFlight)
        endWithFailure(status);
}

void TransmissionController::onTimedOut()
{
    if (m_phase == Phase::InFlight)
        endWithFailure(QStringLiteral(" No response from server"));
}

void TransmissionController::cancel()
{
    if (!busy())
        return;
    emit cancelRequested();
    // Between two transmissions of a series nothing is in flight.
    if (m_phase == Phase::Between)
        return;
    // A cancel while Restoring sets " Cancelled." but keeps the wait already running, since
    // scheduleRestore returns early.
    m_exchange.cancel();
    endWithFailure(QStringLiteral(" Cancelled."));
}

// The restore step: runs once per transmission. A cancel during the pause
// between picture-message parts turns the pause into the final wait.
void TransmissionController::scheduleRestore()
{
    m_exchange.stopTimer();
    // A second ending, such as a cancel after the reply, does not restart the wait.
    if (m_phase == Phase::Restoring)
        return;
    if (m_kind == MessageKind::PictureMessage && morePartsToSend() && !m_failed) {
        m_phase = Phase::PartPause;
        m_restoreTimer.start(timing().partPause);
        return;
    }
    m_phase = Phase::Restoring;
    m_restoreTimer.start(timing().restoreWait);
}

void TransmissionController::onRestoreTimer()
{
    if (m_phase == Phase::PartPause) {
        sendPart(m_partIndex + 1);
        return;
    }
    // A stray timeout in any other phase does nothing.
    if (m_phase != Phase::Restoring)
        return;
    // In a series, finished is left to endSeries; the caller starts the next transmission or ends
    // the series.
    if (m_seriesCount > 0) {
        m_phase = Phase::Between;
        emit readyForNext(m_kind);
        return;
    }
    m_phase = Phase::Idle;
    setStatus(QStringLiteral(" Idle"));
    emit finished(m_kind);
}

} // namespace pelmora
