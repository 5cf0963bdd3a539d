#pragma once

#include "base/version.h"
#include "service/exchange.h"
#include "service/message_kind.h"
#include "service/reply.h"
#include "service/request_builder.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace pelmora {

class HttpTransfer;

// The lifecycle of one transmission of the main window: busy state, status
// texts, reply timer, cancel and the restore step. A state and timers: nothing
// here blocks or runs a nested event loop. One transmission at a time.
class TransmissionController : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        Idle,
        InFlight,   // request out, waiting for the reply, an error or the time-out
        PartPause,  // between the parts of a picture message
        Restoring,  // the last status stays readable, then " Idle"
        Between,    // of a series: one transmission is over, the next may start
    };

    explicit TransmissionController(HttpTransfer &transfer, QObject *parent = nullptr);

    // Builds the request parts once " Connecting..." shows (one, or three for a
    // picture message) and sends them. False when a transmission is under way.
    bool start(MessageKind kind, bool https, const std::function<QList<ServiceRequest>()> &build);
    // The user's "Cancel".
    void cancel();

    // A series: count transmissions that the window sees as one send (one
    // message to several recipients). Each comes with started() and says in
    // its sending status which it is (" Sending 2 of 5..."); the restore wait
    // of each ends in Phase::Between and readyForNext() instead of " Idle" and
    // finished(), so the buttons stay locked while start() takes the next.
    // endSeries(status) then ends the send: that status and finished(). False
    // when a transmission is under way.
    bool beginSeries(int count);
    void endSeries(const QString &status);
    bool canStart() const { return m_phase == Phase::Idle || m_phase == Phase::Between; }

    bool busy() const { return m_phase != Phase::Idle; }
    Phase phase() const { return m_phase; }
    MessageKind kind() const { return m_kind; }
    QString status() const { return m_status; }
    // The reply timer's ticks of the request in flight.
    int ticks() const { return m_exchange.ticks(); }
    // The last transmission ended with a failure (error code, transfer error, time-out, cancel).
    bool failed() const { return m_failed; }

    void setAppVersion(const QString &version) { m_appVersion = version; }
    QString appVersion() const { return m_appVersion; }

signals:
    void statusChanged(const QString &status);
    // Cancel of the kind's tab enabled, its send button disabled (and no other send may start).
    void started(pelmora::MessageKind kind);
    // After the restore wait: cancel disabled, send enabled, " Idle".
    void finished(pelmora::MessageKind kind);
    void replyInterpreted(const pelmora::ReplyOutcome &outcome);
    void beep();
    // The restore wait of a series' transmission is over.
    void readyForNext(pelmora::MessageKind kind);
    // The user's Cancel while busy (in a series, the rest is not sent).
    void cancelRequested();

private:
    void setStatus(const QString &status);
    void sendPart(int index);
    void onCompleted(const QString &reply);
    void onTransferError(const QString &status);
    void onTimedOut();
    void endWithFailure(const QString &status);
    void scheduleRestore();
    void onRestoreTimer();
    QString sendingStatus() const;
    bool morePartsToSend() const { return m_partIndex + 1 < m_parts.size(); }

    Exchange m_exchange;
    QTimer m_restoreTimer;
    QTimer m_lateReplyTimer;
    Phase m_phase = Phase::Idle;
    MessageKind m_kind = MessageKind::Text;
    QList<ServiceRequest> m_parts;
    int m_partIndex = 0;
    bool m_https = false;
    bool m_failed = false;
    QString m_status;
    int m_seriesCount = 0;    // 0: no series
    int m_seriesPosition = 0; // of the transmission under way, from 1
    QString m_appVersion = QString::fromLatin1(kAppVersion);
};

} // namespace pelmora
