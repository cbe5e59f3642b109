// TThreadBPM: polls BPM Studio's tempo over HTTP in a thread of its own, with
// its own Qt event loop. Every request gives up after 2 s; stopping abandons the
// request in flight, so it never waits for the network.
#pragma once

#include <QObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>

// Where the poller waits: the interval between polls and each request's
// time-out. The real one is Qt's timers on the steady clock; a test drives its own.
class TPollClock {
public:
    virtual ~TPollClock() = default;
    // On context's thread: calls f after ms, unless context is gone by then.
    virtual void After(QObject *context, int ms, std::function<void()> f) = 0;
};

class TThreadBPM : public QThread {
public:
    // Starts polling server (host or host:port) every intervalMs; clock null:
    // the real one.
    TThreadBPM(std::string server, int32_t intervalMs, std::shared_ptr<TPollClock> clock = nullptr);
    ~TThreadBPM() override; // stops and waits for the thread

    // The mean tempo of the playing decks (BPM x 10, 0 to 5119).
    uint16_t Result() const;
    // Called by the poller on the thread.
    void StoreResult(uint16_t result);

    // Longest wait for one request.
    static constexpr int kRequestTimeoutMs = 2000;

protected:
    void run() override;

private:
    const std::string server_;
    const int32_t intervalMs_;
    const std::shared_ptr<TPollClock> clock_;
    mutable std::shared_mutex resultLock_;
    uint16_t result_ = 0;
};
