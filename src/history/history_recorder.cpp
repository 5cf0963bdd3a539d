/*
 * Keeps the message of the one transmission it started in m_pending until the watcher reports that
 * transmission's end. It then appends the message and its result to the store as a HistoryEntry
 * and emits recorded() with the entry. The new row's id is kept, so that a reply arriving after
 * the end can update that same row's result. A transmission started elsewhere finds m_pending
 * empty, and its end writes nothing.
 */
#include "history/history_recorder.h"

#include "service/transmission.h"

#include <QDateTime>

namespace pelmora {

HistoryRecorder::HistoryRecorder(TransmissionController &transmission, HttpTransfer &transfer, HistoryStore &store,
                                 QObject *parent)
    : QObject(parent)
    , m_transmission(transmission)
    , m_store(store)
    , m_watcher(transmission, transfer)
{
    connect(&m_watcher, &TransmissionWatcher::ended, this, &HistoryRecorder::onEnded);
    connect(&m_watcher, &TransmissionWatcher::replyAfterEnd, this, &HistoryRecorder::onReplyAfterEnd);
}

bool HistoryRecorder::start(const OutgoingMessage &message, bool https,
                            const std::function<QList<ServiceRequest>()> &build)
{
    // Checked before m_pending is set, so a refused start never replaces the message of the
    // transmission still running.
    if (!m_transmission.canStart())
        return false;
    m_pending = message;
    // build is captured by value because the controller calls the lambda later, once it makes the
    // requests. The number actually sent overwrites the one the caller gave.
    const bool started = m_transmission.start(messageKindOf(message.kind), https, [this, build] {
        const QList<ServiceRequest> requests = build();
        if (m_pending)
            m_pending->recipientNumber = sentRecipientNumber(requests);
        return requests;
    });
    // Without this, the end of a later transmission started on the controller directly would be
    // recorded as this message.
    if (!started)
        m_pending.reset();
    return started;
}

void HistoryRecorder::onEnded(const TransmissionResult &result)
{
    // Cleared before anything else, so a late reply after an unrecorded end cannot update an older
    // row.
    m_lastRecorded.reset();
    if (!m_pending)
        return;
    HistoryEntry entry{0, QDateTime::currentDateTimeUtc(), *m_pending, result};
    m_pending.reset();
    const std::optional<qint64> id = m_store.append(entry);
    // Id 0 marks an entry the store could not write; written is false in the signal.
    entry.id = id.value_or(0);
    m_lastRecorded = id;
    emit recorded(entry, id.has_value());
}

void HistoryRecorder::onReplyAfterEnd(const TransmissionResult &result)
{
    if (m_lastRecorded)
        m_store.updateResult(*m_lastRecorded, result);
}

} // namespace pelmora
