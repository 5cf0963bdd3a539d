#include "service/transmission.h"

#include "base/timing.h"
#include "service/http_transfer.h"

namespace pelmora {

TransmissionController::TransmissionController(HttpTransfer &transfer, QObject *parent)
    : QObject(parent)
    , m_exchange(transfer, QStringLiteral("replyTimer"), this)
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

    transferDone = false;
    transferFailed = false;
    picturePartsPending = false;
    picturePartIndex = 0;
    setStatus(QStringLiteral(" Connecting..."));

    m_parts = build();
    if (m_parts.isEmpty()) {
        transferFailed = true;
        scheduleRestore();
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
        return QStringLiteral(" Sending part ") + QString::number(picturePartIndex + 1) + QStringLiteral(" of ")
            + QString::number(m_parts.size());
    return QStringLiteral(" Sending picture...");
}

void TransmissionController::sendPart(int index)
{
    m_phase = Phase::InFlight;
    picturePartIndex = index;
    picturePartsPending = index + 1 < m_parts.size();
    requestUrl = m_parts[index].url;
    requestBody = m_parts[index].body;
    setStatus(sendingStatus());
    m_exchange.start(requestUrl, requestBody, m_https);
}

void TransmissionController::onCompleted(const QString &reply)
{
    const ReplyOutcome outcome = interpretReply(reply, {MessageKind, PictureKind, picturePartIndex, appVersion});
    if (outcome.status)
        setStatus(*outcome.status);
    if (outcome.failed) {
        picturePartsPending = false;
        transferFailed = true;
    }
    emit replyInterpreted(outcome);
    emit beep();
    // A late reply (after the time-out) is shown, but the transmission has
    // already been ended by then.
    if (m_phase == Phase::InFlight)
        scheduleRestore();
    else if (m_phase == Phase::Idle)
        m_lateReplyTimer.start(timing().restoreWait);
}

void TransmissionController::onTransferError(const QString &status)
{
    if (m_phase != Phase::InFlight)
        return;
    setStatus(status);
    picturePartsPending = false;
    transferFailed = true;
    scheduleRestore();
}

void TransmissionController::onTimedOut()
{
    if (m_phase != Phase::InFlight)
        return;
    setStatus(QStringLiteral(" No response from server"));
    transferFailed = true;
    picturePartsPending = false;
    scheduleRestore();
}

void TransmissionController::cancel()
{
    if (!busy())
        return;
    setStatus(QStringLiteral(" Cancelled."));
    m_exchange.cancel();
    transferFailed = true;
    picturePartsPending = false;
    scheduleRestore();
}

// The restore step: runs once per transmission. A cancel during the pause
// between picture-message parts turns the pause into the final wait.
void TransmissionController::scheduleRestore()
{
    m_exchange.stopTimer();
    if (m_phase == Phase::Restoring)
        return;
    if (MessageKind == u"Bild" && PictureKind == u"PicMess" && picturePartsPending && !transferFailed) {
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
        sendPart(picturePartIndex + 1);
        return;
    }
    if (m_phase != Phase::Restoring)
        return;
    m_phase = Phase::Idle;
    setStatus(QStringLiteral(" Idle"));
    transferDone = true;
    emit finished(MessageKind);
}

} // namespace pelmora
