#pragma once

#include "service/exchange.h"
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
    };

    explicit TransmissionController(HttpTransfer &transfer, QObject *parent = nullptr);

    // Builds the request parts once " Connecting..." shows (one, or three for a
    // picture message) and sends them. False when a transmission is under way.
    bool start(const QString &messageKind, bool https, const std::function<QList<ServiceRequest>()> &build,
               const QString &pictureKind = QString());
    // The user's "Cancel".
    void cancel();

    bool busy() const { return m_phase != Phase::Idle; }
    Phase phase() const { return m_phase; }
    QString status() const { return m_status; }
    Exchange &exchange() { return m_exchange; }

    // The shared transmission state.
    QString MessageKind;
    QString PictureKind;
    QString requestUrl;
    QString requestBody;
    bool transferDone = false;
    bool transferFailed = false;
    bool picturePartsPending = false;
    int picturePartIndex = 0;
    QString appVersion = QStringLiteral("2.01");

    int TimeoutTicks() const { return m_exchange.ticks(); }

signals:
    void statusChanged(const QString &status);
    // Cancel of the kind's tab enabled, its send button disabled (and no other send may start).
    void started(const QString &messageKind);
    // After the restore wait: cancel disabled, send enabled, " Idle".
    void finished(const QString &messageKind);
    void replyInterpreted(const pelmora::ReplyOutcome &outcome);
    void beep();

private:
    void setStatus(const QString &status);
    void sendPart(int index);
    void onCompleted(const QString &reply);
    void onTransferError(const QString &status);
    void onTimedOut();
    void scheduleRestore();
    void onRestoreTimer();
    QString sendingStatus() const;

    Exchange m_exchange;
    QTimer m_restoreTimer;
    QTimer m_lateReplyTimer;
    Phase m_phase = Phase::Idle;
    QList<ServiceRequest> m_parts;
    bool m_https = false;
    QString m_status;
};

} // namespace pelmora
