#include "clock_sender.h"

#include <algorithm>
#include <chrono>

namespace gxmidi {

namespace {

constexpr uint8_t kClock = 0xF8, kStart = 0xFA, kStop = 0xFC;
constexpr int kClocksPerBeat = 24;

} // namespace

uint64_t SteadyNs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

TClockSender::TClockSender(std::unique_ptr<gx::midi::TMidiOut> out) : out_(std::move(out))
{
    thread_ = std::thread([this] { Run(); });
}

TClockSender::~TClockSender()
{
    stopping_ = true;
    thread_.join();
}

void TClockSender::Run()
{
    using std::chrono::nanoseconds;
    using Clock = std::chrono::steady_clock;
    bool running = false;
    uint64_t count = 0;      // clocks since start: count % 24 == 0 starts a beat
    int64_t next = 0;        // steady ns of the next clock; 0 = not scheduled
    int64_t lastBoundary = 0; // steady ns of the last clock that started a beat
    int64_t shift = 0;       // phase correction still to apply
    uint64_t seenBeat = beatNs_.load();
    gx::midi::AskRealTime(); // where granted: a steadier period under load
    while (!stopping_.load()) {
        const bool wantRunning = running_.load();
        if (wantRunning != running) {
            running = wantRunning;
            const uint8_t m = running ? kStart : kStop;
            out_->Send(&m, 1);
            if (running) {
                count = 0;
                next = 0; // the first clock of the song follows at once
                shift = 0;
            }
        }
        const uint32_t tempo10 = std::min<uint32_t>(tempo10_.load(), 9990);
        if (tempo10 < 100) { // below 10 BPM: no clock
            next = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const int64_t period = static_cast<int64_t>(60e9 * 10 / (tempo10 * kClocksPerBeat));
        const int64_t now = static_cast<int64_t>(SteadyNs());
        if (next == 0 || next < now - period * 4) // the first clock, or far behind: start from now
            next = now;

        // A beat from the pass: the phase error against our nearest beat start.
        const uint64_t beat = beatNs_.load();
        if (beat != seenBeat) {
            seenBeat = beat;
            if (lastBoundary != 0) {
                const int64_t beatLength = period * kClocksPerBeat;
                int64_t e = (static_cast<int64_t>(beat) - lastBoundary) % beatLength;
                if (e < 0)
                    e += beatLength;
                if (e > beatLength / 2)
                    e -= beatLength;
                shift = e;
            }
        }
        // Sleep in short steps so a stop or a new tempo is served within 5 ms.
        const int64_t wake = std::min(next, now + 5000000);
        std::this_thread::sleep_until(Clock::time_point(nanoseconds(wake)));
        if (wake < next)
            continue;
        out_->Send(&kClock, 1);
        if (count % kClocksPerBeat == 0)
            lastBoundary = next;
        ++count;
        const int64_t step = std::clamp<int64_t>(shift, -period / 8, period / 8);
        shift -= step;
        next += period + step;
    }
}

} // namespace gxmidi
