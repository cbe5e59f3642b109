// The thread that looks after a module's ports: it opens them, notices when
// they go and reopens them when they come back, and (for output) sends what
// the pass queued. The pass only raises flags; it never waits for this thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "gx_midi.h"

namespace gx::midi {

class TKeeper {
public:
    // look: runs on the thread at start and at each request; work: runs on
    // every wake (for output: sends what is queued).
    // look: at start and at each request; work: at every wake (output: sends
    // what is queued); finish: last, before the thread ends (closes the ports,
    // so every RtMidi object lives and dies on this one thread).
    TKeeper(std::function<void()> look, std::function<void()> work, std::function<void()> finish);
    ~TKeeper(); // stops and joins the thread; call Stop first from a subclass

    void Stop();
    // From the pass: a look when kLookIntervalMs passed since the last request.
    void Look(uint64_t nowMs);
    // Wakes the thread for work.
    void Wake();

    // Status kept by the thread for the pass.
    std::atomic<TPortState> state{TPortState::Waiting};
    std::atomic<bool> lost{false};
    void SetOpenNames(std::string names);
    std::string OpenNames() const;

private:
    void Run();

    std::function<void()> look_;
    std::function<void()> work_;
    std::function<void()> finish_;
    // Counts wakes; the thread waits for it to change (a futex, so a wake
    // between its last look and its wait is never lost).
    std::atomic<uint32_t> wakes_{0};
    std::atomic<bool> lookWanted_{true};
    std::atomic<bool> stopping_{false};
    bool anyLook_ = false;
    uint64_t lastLookMs_ = 0;
    mutable std::mutex namesMutex_;
    std::string openNames_;
    std::thread thread_;
};

} // namespace gx::midi
