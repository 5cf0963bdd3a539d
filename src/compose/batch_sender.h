#pragma once

#include "compose/send_rules.h"
#include "history/outgoing_message.h"
#include "service/request_builder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace pelmora {

class HistoryRecorder;
class TransmissionController;
struct HistoryEntry;

// " Sent to 4 of 5": how many recipients of a send the service accepted.
QString batchSummary(int sent, int count);

// Sends one message to each of its recipients through the history recorder,
// one transmission after the other, each recorded on its own. One recipient
// is exactly the recorder's start. Several make a series of the transmission
// controller: each goes as a single one does (" Sending 2 of 5..." while it
// goes), the next starts when the restore wait of the one before is over and
// its history entry is in, the user's Cancel stops the rest, and a refused or
// failed one does not. The send ends with batchSummary() of those the service
// accepted (what the history records as sent).
class BatchSender : public QObject
{
    Q_OBJECT

public:
    // The requests of the message to one recipient's number.
    using BuildFor = std::function<QList<ServiceRequest>(const QString &number)>;

    BatchSender(TransmissionController &transmission, HistoryRecorder &history, QObject *parent = nullptr);

    // message without its recipient. False, with nothing sent, while a
    // transmission is under way or without recipients.
    bool send(const OutgoingMessage &message, const QList<Recipient> &recipients, bool https, const BuildFor &build);

    // A send to several recipients is under way.
    bool sendingSeries() const { return !m_recipients.isEmpty(); }

signals:
    // A send to several recipients has ended (after its summary showed).
    void seriesEnded(int sent, int count);

private:
    bool startCurrent();
    void onRecorded(const HistoryEntry &entry, bool written);
    void onReadyForNext();
    void onCancelRequested();
    void advanceWhenReady();
    void startNext();
    void endSeries();

    TransmissionController &m_transmission;
    HistoryRecorder &m_history;
    // The series under way; no recipients when there is none.
    OutgoingMessage m_message;
    QList<Recipient> m_recipients;
    BuildFor m_build;
    bool m_https = false;
    qsizetype m_current = 0;
    int m_sent = 0;
    bool m_recorded = false; // the current transmission's history entry is in
    bool m_restored = false; // and its restore wait is over
    bool m_cancelled = false;
    bool m_historyMissed = false;
};

} // namespace pelmora
