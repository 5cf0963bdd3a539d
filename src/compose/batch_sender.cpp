/*
 * Sends one message to each of a list of recipients, one transmission at a time. Several
 * recipients form a series: each transmission's end is awaited through two signals, its history
 * entry and the controller's readyForNext, before the next starts from the event loop. Cancel
 * stops the rest; the end hands the controller a summary and emits seriesEnded.
 */
#include "compose/batch_sender.h"

#include "history/history_recorder.h"
#include "history/history_store.h"
#include "service/transmission.h"

#include <QMetaObject>

namespace pelmora {

QString batchSummary(int sent, int count)
{
    return QStringLiteral(" Sent to ") + QString::number(sent) + QStringLiteral(" of ") + QString::number(count);
}

BatchSender::BatchSender(TransmissionController &transmission, HistoryRecorder &history, QObject *parent)
    : QObject(parent)
    , m_transmission(transmission)
    , m_history(history)
{
    connect(&history, &HistoryRecorder::recorded, this, &BatchSender::onRecorded);
    connect(&transmission, &TransmissionController::readyForNext, this, &BatchSender::onReadyForNext);
    connect(&transmission, &TransmissionController::cancelRequested, this, &BatchSender::onCancelRequested);
}

bool BatchSender::send(const OutgoingMessage &message, const QList<Recipient> &recipients, bool https,
                       const BuildFor &build)
{
    // A running series or a controller that cannot start refuses the send before any member is
    // touched.
    if (recipients.isEmpty() || !m_transmission.canStart() || sendingSeries())
        return false;
    // One recipient skips the series: m_recipients stays empty, so the slots below ignore its
    // signals and no summary follows.
    if (recipients.size() == 1) {
        OutgoingMessage single = message;
        single.recipientName = recipients.first().name;
        const QString number = recipients.first().number;
        // The lambda copies build and the number, so it stays valid after this call returns.
        return m_history.start(single, https, [build, number] { return build(number); });
    }
    if (!m_transmission.beginSeries(int(recipients.size())))
        return false;
    m_message = message;
    m_recipients = recipients;
    m_build = build;
    m_https = https;
    m_current = 0;
    m_sent = 0;
    m_cancelled = false;
    m_historyMissed = false;
    // When the first start fails nothing went out; the series is cleared and ended with an empty
    // summary.
    if (startCurrent())
        return true;
    m_recipients.clear();
    m_transmission.endSeries(QString());
    return false;
}

bool BatchSender::startCurrent()
{
    const Recipient &recipient = m_recipients.at(m_current);
    OutgoingMessage message = m_message;
    message.recipientName = recipient.name;
    const QString number = recipient.number;
    // Both flags are reset for each recipient; the next starts only once both are set again.
    m_recorded = false;
    m_restored = false;
    return m_history.start(message, m_https, [build = m_build, number] { return build(number); });
}

void BatchSender::onRecorded(const HistoryEntry &entry, bool written)
{
    // A second recorded signal for the same transmission is ignored through m_recorded.
    if (!sendingSeries() || m_recorded)
        return;
    m_recorded = true;
    if (entry.result.outcome == TransmissionOutcome::Sent)
        ++m_sent;
    if (!written)
        m_historyMissed = true;
    advanceWhenReady();
}

void BatchSender::onReadyForNext()
{
    if (!sendingSeries())
        return;
    m_restored = true;
    advanceWhenReady();
}

void BatchSender::onCancelRequested()
{
    if (sendingSeries())
        m_cancelled = true;
}

void BatchSender::advanceWhenReady()
{
    // Queued: the transmission that ended and its history entry are done with
    // before the next one starts. Meanwhile the controller stays busy.
    if (m_recorded && m_restored)
        QMetaObject::invokeMethod(this, &BatchSender::startNext, Qt::QueuedConnection);
}

void BatchSender::startNext()
{
    if (!sendingSeries())
        return;
    ++m_current;
    // Cancelling, running out of recipients or a refused start ends the series; a failed send does
    // not.
    if (m_cancelled || m_current >= m_recipients.size() || !startCurrent())
        endSeries();
}

void BatchSender::endSeries()
{
    const int count = int(m_recipients.size());
    const int sent = m_sent;
    // Cleared first so that sendingSeries() is already false for anything endSeries or the signal
    // triggers.
    m_recipients.clear();
    m_build = nullptr;
    QString summary = batchSummary(sent, count);
    // Each transmission's status said so when it ended; the summary keeps it readable.
    if (m_historyMissed)
        summary += QString::fromLatin1(kHistoryNotWrittenSuffix);
    m_transmission.endSeries(summary);
    emit seriesEnded(sent, count);
}

} // namespace pelmora
