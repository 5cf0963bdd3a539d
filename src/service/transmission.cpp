#include "service/transmission.h"

#include "base/timing.h"
#include "service/transfer_control.h"

namespace pelmora {

TransmissionController::TransmissionController(TransferControl &transfer, QObject *parent)
    : QObject(parent)
    , m_exchange(transfer, QStringLiteral("Timer2"), this)
{
    m_restoreTimer.setSingleShot(true);
    connect(&m_restoreTimer, &QTimer::timeout, this, &TransmissionController::onRestoreTimer);
    // A reply after the transmission has ended stays readable as long as any
    // result, then the line goes back to " Idle".
    m_lateReplyTimer.setSingleShot(true);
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

bool TransmissionController::start(const QString &messageKind, bool https,
                                   const std::function<QList<ServiceRequest>()> &build,
                                   const QString &pictureKind)
{
    if (busy())
        return false;
    m_lateReplyTimer.stop();
    MessageKind = messageKind;
    PictureKind = pictureKind;
    m_https = https;
    m_phase = Phase::InFlight;
    emit started(MessageKind);

    TransferDone = false;
    TransferFailed = false;
    PicturePartsPending = false;
    PicturePartIndex = 0;
    setStatus(QStringLiteral(" Connecting..."));

    m_parts = build();
    if (m_parts.isEmpty()) {
        TransferFailed = true;
        Lagg_Pa();
        return true;
    }
    sendPart(0);
    return true;
}

QString TransmissionController::sendingStatus() const
{
    if (MessageKind == u"Text")
        return QStringLiteral(" Sending message...");
    if (MessageKind == u"Balance")
        return QStringLiteral(" Checking balance...");
    if (MessageKind == u"Ring")
        return QStringLiteral(" Sending ringtone...");
    if (m_parts.size() > 1)
        return QStringLiteral(" Sending part ") + QString::number(PicturePartIndex + 1) + QStringLiteral(" of ")
            + QString::number(m_parts.size());
    return QStringLiteral(" Sending picture...");
}

void TransmissionController::sendPart(int index)
{
    m_phase = Phase::InFlight;
    PicturePartIndex = index;
    PicturePartsPending = index + 1 < m_parts.size();
    RequestUrl = m_parts[index].url;
    RequestBody = m_parts[index].body;
    setStatus(sendingStatus());
    m_exchange.start(RequestUrl, RequestBody, m_https);
}

void TransmissionController::onCompleted(const QString &reply)
{
    const ReplyOutcome outcome = KollaRetur(reply, {MessageKind, PictureKind, PicturePartIndex, AppVersion});
    if (outcome.status)
        setStatus(*outcome.status);
    if (outcome.failed) {
        PicturePartsPending = false;
        TransferFailed = true;
    }
    emit replyInterpreted(outcome);
    emit beep();
    // A late reply (after the time-out) is shown, but the transmission has
    // already been ended by then.
    if (m_phase == Phase::InFlight)
        Lagg_Pa();
    else if (m_phase == Phase::Idle)
        m_lateReplyTimer.start(timing().restoreWait);
}

void TransmissionController::onTransferError(const QString &status)
{
    if (m_phase != Phase::InFlight)
        return;
    setStatus(status);
    PicturePartsPending = false;
    TransferFailed = true;
    Lagg_Pa();
}

void TransmissionController::onTimedOut()
{
    if (m_phase != Phase::InFlight)
        return;
    setStatus(QStringLiteral(" No response from server"));
    TransferFailed = true;
    PicturePartsPending = false;
    Lagg_Pa();
}

void TransmissionController::cancel()
{
    if (!busy())
        return;
    setStatus(QStringLiteral(" Cancelled."));
    m_exchange.cancel();
    TransferFailed = true;
    PicturePartsPending = false;
    Lagg_Pa();
}

// The restore step: runs once per transmission. A cancel during the pause
// between picture-message parts turns the pause into the final wait.
void TransmissionController::Lagg_Pa()
{
    m_exchange.stopTimer();
    if (m_phase == Phase::Restoring)
        return;
    if (MessageKind == u"Bild" && PictureKind == u"PicMess" && PicturePartsPending && !TransferFailed) {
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
        sendPart(PicturePartIndex + 1);
        return;
    }
    if (m_phase != Phase::Restoring)
        return;
    m_phase = Phase::Idle;
    setStatus(QStringLiteral(" Idle"));
    TransferDone = true;
    emit finished(MessageKind);
}

} // namespace pelmora
