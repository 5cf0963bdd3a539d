/*
 * Carries SIGTERM and SIGINT to the Qt event loop through a socket pair. The handler writes one
 * byte into one end. A QSocketNotifier on the other end wakes the loop, and onReadable drains the
 * byte and emits terminationRequested.
 */
#include "app/signal_bridge.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmora {

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: wake the event loop.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

SignalBridge::SignalBridge(QObject *parent)
    : QObject(parent)
{
    // If the socket pair cannot be made, no notifier or handlers are installed and both signals
    // keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalBridge::onReadable);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

SignalBridge::~SignalBridge()
{
    // Once the bridge is gone, a later signal takes its default action instead of reaching
    // onSignal.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

void SignalBridge::onReadable()
{
    char byte = 0;
    // One byte is read per activation; bytes left by further signals activate the notifier again,
    // and each emits once more.
    [[maybe_unused]] const auto read = ::read(g_signalPipe[1], &byte, 1);
    emit terminationRequested();
}

} // namespace pelmora
