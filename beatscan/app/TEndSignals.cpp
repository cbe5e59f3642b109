/*
 * Turns end signals into an ordinary window close: the handler writes one byte into a socket pair,
 * a notifier on the other end wakes the event loop, and the loop empties the socket and closes the
 * window.
 */
#include "TEndSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>

namespace {
int gSignalPair[2] = {-1, -1};

// Only a write is safe in a signal handler; the event loop does the rest.
void OnEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(gSignalPair[1], &byte, 1);
}
} // namespace

void CloseOnEndSignals(QWidget *window)
{
    // Non-blocking on both ends: the read loop below ends once the socket is empty, and a full
    // socket cannot stall the handler.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPair) != 0) {
        std::perror("beatscan: no signal handling");
        return;
    }
    auto *notifier = new QSocketNotifier(gSignalPair[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[16];
        while (read(gSignalPair[0], bytes, sizeof bytes) > 0) {
        }
        window->close();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}
