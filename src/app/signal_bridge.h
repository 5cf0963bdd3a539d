#pragma once

#include <QObject>

class QSocketNotifier;

namespace pelmora {

// Turns SIGTERM and SIGINT (the session ending) into a Qt signal delivered
// on the event loop, where closing the window is safe.
class SignalBridge : public QObject
{
    Q_OBJECT

public:
    explicit SignalBridge(QObject *parent = nullptr);
    ~SignalBridge() override;

signals:
    void terminationRequested();

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace pelmora
