#pragma once

#include "history/history_store.h"
#include "history/transmission_watcher.h"
#include "service/request_builder.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace pelmora {

class HttpTransfer;
class TransmissionController;

// Sends a message through the transmission controller and records it in the
// history the moment its transmission ends. The window's tabs and
// pelmora-cli send through one of these; a transmission started on the
// controller directly (the balance query) is not recorded.
class HistoryRecorder : public QObject
{
    Q_OBJECT

public:
    HistoryRecorder(TransmissionController &transmission, HttpTransfer &transfer, HistoryStore &store,
                    QObject *parent = nullptr);

    // TransmissionController::start for the message's kind; build makes the
    // requests once " Connecting..." shows, and the number they go to is
    // recorded as sent. False while a transmission is under way (the next
    // one of a series may start).
    bool start(const OutgoingMessage &message, bool https, const std::function<QList<ServiceRequest>()> &build);

    HistoryStore &store() { return m_store; }

signals:
    // The message's transmission ended; written is false when the history
    // could not take it (the send itself is not affected).
    void recorded(const pelmora::HistoryEntry &entry, bool written);

private:
    void onEnded(const TransmissionResult &result);
    void onReplyAfterEnd(const TransmissionResult &result);

    TransmissionController &m_transmission;
    HistoryStore &m_store;
    TransmissionWatcher m_watcher;
    std::optional<OutgoingMessage> m_pending;
    std::optional<qint64> m_lastRecorded; // may still get a late reply
};

} // namespace pelmora
