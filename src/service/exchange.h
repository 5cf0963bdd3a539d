#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace pelmora {

class HttpTransfer;

// One request and its reply timer: the part of a transmission that the main
// window's sends and the preferences dialog's account check share.
// Event-driven: start() returns at once and one of the signals follows.
class Exchange : public QObject
{
    Q_OBJECT

public:
    // timerName is the reply timer's objectName ("replyTimer", "accountCheckTimer").
    Exchange(HttpTransfer &transfer, const QString &timerName, QObject *parent = nullptr);

    void start(const QString &url, const QString &body, bool https);
    // Aborts the request in flight and stops the timer; no signal follows.
    void cancel();
    void stopTimer();

    HttpTransfer &transfer() { return m_transfer; }
    int ticks() const { return m_ticks; }
    bool timerActive() const { return m_timer.isActive(); }

signals:
    // The whole reply. A reply that arrives after the time-out still comes here.
    void completed(const QString &reply);
    // " Error: " + code + ":" + text
    void transferError(const QString &statusText);
    // The tick after timing().timeoutTicks; the request itself is not cancelled.
    void timedOut();

private:
    void onFinished(const QByteArray &reply);
    void onFailed(int code, const QString &text);
    void onTick();

    HttpTransfer &m_transfer;
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace pelmora
