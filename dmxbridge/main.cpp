// dmxbridge: Glimmerax's companion that drives DMX lights through OLA. It runs
// without a window; the host starts it and closes it with a close request, and
// SIGINT or SIGTERM end it just as cleanly.
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include "bridge.h"
#include "bridge_options.h"
#include "gx_dmxbridge.h"

namespace {

// Index 0 is the end the notifier watches, index 1 the end the handler writes to.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where write() is allowed but Qt calls are not; the byte wakes the
// notifier on the main thread instead.
void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM quit the event loop from the main thread.
void QuitOnSignals(QCoreApplication &app)
{
    // Without the pair no handler is installed, and both signals keep the action they had.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both names must be set before ReadBridgeOptions, which builds the settings path from them.
    QCoreApplication::setOrganizationName("Glimmerax");
    QCoreApplication::setApplicationName("DmxBridge");

    // Errors are looked at before help, and exit with 2; a second bridge or a failed start exits
    // with 1.
    const TBridgeStart start = ReadBridgeOptions(QCoreApplication::arguments());
    if (!start.error.isEmpty()) {
        std::fprintf(stderr, "dmxbridge: %s (see --help)\n", qPrintable(start.error));
        return 2;
    }
    if (start.help) {
        std::fputs(qPrintable(start.helpText), stdout);
        return 0;
    }
    for (const QString &w : start.warnings)
        std::fprintf(stderr, "dmxbridge: %s\n", qPrintable(w));

    const std::string title = gx::dmxbridge::kBridgeTitle;
    // Asked before Start binds this process's own receiver, which would otherwise be the one
    // found.
    if (gx::mailbox::ReceiverExists(gx::dmxbridge::kBridgeClass, &title)) {
        std::fprintf(stderr, "dmxbridge: a DmxBridge already runs for this user; this one ends.\n");
        return 1;
    }
    TBridge bridge(start.options);
    std::string error;
    if (!bridge.Start(&error)) {
        std::fprintf(stderr, "dmxbridge: cannot receive levels: %s\n", error.c_str());
        return 1;
    }
    // A signal that lands before exec() is not lost: its byte waits in the socket until the loop
    // watches it.
    QuitOnSignals(app);
    const int rc = app.exec();
    bridge.Stop();
    std::fprintf(stderr, "dmxbridge: closed after %llu level messages, %llu frames to OLA, %llu channel messages\n",
                 static_cast<unsigned long long>(bridge.LevelMessages()),
                 static_cast<unsigned long long>(bridge.FramesSent()),
                 static_cast<unsigned long long>(bridge.ChannelMessages()));
    return rc;
}
