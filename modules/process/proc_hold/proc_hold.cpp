// Keep: every pulse lasts at least the time, however short the input was.
#include "timed_pulse.h"

namespace {

// Holds short pulses on: the clock is marked when the input turns on, and the output goes off only
// once the input is off and the time since that mark has passed.
class TKeep : public gx::timed::TTimedPulse {
public:
    explicit TKeep(void *hostWindow)
        : TTimedPulse(hostWindow, "Keep", "Status", "Keep status", {"Keep Settings", "Keep time (ms):", 10000})
    {
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (BlockIsOn(call.block)) {
            // An input that returns during the hold keeps the old mark.
            if (!running) {
                running = true;
                mark = ClockMs();
            }
            return Send(call.block, true);
        }
        if (running && Since(mark) < time)
            return Send(call.block, true);
        running = false;
        return Send(call.block, false);
    }
};

} // namespace

GX_MODULE(TKeep, "PKeep|Pulse Control")
