// TThreadBPM: polls BPM Studio's tempo over HTTP in a thread of its own, with
// its own Qt event loop. Every request gives up after 2 s; stopping abandons the
// request in flight, so it never waits for the network.
#pragma once

#include <QThread>

#include <cstdint>
#include <shared_mutex>
#include <string>

class TThreadBPM : public QThread {
public:
    // Starts polling server (host or host:port) every intervalMs.
    TThreadBPM(std::string server, int32_t intervalMs);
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
    mutable std::shared_mutex resultLock_;
    uint16_t result_ = 0;
};
