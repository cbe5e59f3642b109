// The signals that end the host (SIGINT, SIGTERM, and SIGHUP when the terminal
// or session goes away) end it in order: the handler only asks for a stop
// (StopRequest) and wakes the event loop, which calls the stop step on the
// main thread, so the show is shut down and the companions are closed as at a
// normal exit. SIGPIPE is ignored for the whole program (IgnoreBrokenPipes): a
// closed standard error must not end the show.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>

class TStopSignals : public QObject {
public:
    // Installs the handlers; stop runs on the main thread, once per signal.
    explicit TStopSignals(std::function<void()> stop, QObject *parent = nullptr);
    // Puts the default actions back.
    ~TStopSignals() override;

    static void IgnoreBrokenPipes();

private:
    std::function<void()> stop_;
    QSocketNotifier *notifier_ = nullptr;
};
