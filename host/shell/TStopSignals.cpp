/*
 * Carries a signal from its handler to the event loop through a non-blocking pipe, whose read end
 * a notifier watches.
 */
#include "TStopSignals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "engine/StopRequest.h"

namespace {
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Runs in signal context, where Qt calls are not allowed but write() is. If the pipe is full the
// lost byte does not matter, as a wake-up is already waiting.
void onSignal(int)
{
    StopRequest::Request(); // a long load on the main thread gives up at once
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &c, 1);
}
} // namespace

TStopSignals::TStopSignals(std::function<void()> stop, QObject *parent) : QObject(parent), stop_(std::move(stop))
{
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // Empties the pipe, or the notifier would fire again; O_NONBLOCK ends the loop once
        // nothing is left.
        while (read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        if (stop_)
            stop_();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals)
        sigaction(s, &sa, nullptr);
}

TStopSignals::~TStopSignals()
{
    for (int s : kSignals)
        std::signal(s, SIG_DFL);
}

void TStopSignals::IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}
