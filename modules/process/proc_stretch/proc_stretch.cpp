// Extend: the output stays on for the time after the input goes off, so every
// pulse is lengthened by the time.
#include "timed_pulse.h"

namespace {

class TExtend : public gx::timed::TTimedPulse {
public:
    explicit TExtend(void *hostWindow)
        : TTimedPulse(hostWindow, "Extend", "Status", "Extended status",
                      {"Extend Settings", "Extend time (ms):", 10000})
    {
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (BlockIsOn(call.block)) {
            running = true;
            return Send(call.block, true);
        }
        if (running) {
            // The time runs from the moment the input went off.
            running = false;
            mark = ClockMs();
            marked = true;
        }
        // Until the input has been on once there is nothing to extend, whatever the clock reads.
        return Send(call.block, marked && Since(mark) <= time);
    }
};

} // namespace

GX_MODULE(TExtend, "PExtend|Pulse Control")
