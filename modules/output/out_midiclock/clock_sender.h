// The thread that sends MIDI clock: 24 clocks a quarter note at the tempo the
// pass last gave, start and stop when the pass says, and its beats drawn
// towards the beats the pass reports (an eighth of a clock period per clock at
// most, so a receiver never sees a jump in tempo). Sleeping to an absolute
// time keeps the period free of the pass's timing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "gx_midi.h"

namespace gxmidi {

class TClockSender {
public:
    explicit TClockSender(std::unique_ptr<gx::midi::TMidiOut> out);
    ~TClockSender();

    gx::midi::TMidiOut &Out() { return *out_; }
    // The pass: tempo x 10 (0 = no clock), running, a beat seen now.
    void SetTempo10(uint32_t tempo10) { tempo10_.store(tempo10); }
    void SetRunning(bool running) { running_.store(running); }
    void Beat(uint64_t steadyNs) { beatNs_.store(steadyNs); }

private:
    void Run();

    std::unique_ptr<gx::midi::TMidiOut> out_;
    std::atomic<uint32_t> tempo10_{0};
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> beatNs_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

uint64_t SteadyNs();

} // namespace gxmidi
