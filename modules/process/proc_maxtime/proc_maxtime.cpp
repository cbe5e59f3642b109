// TimeLimit: the output follows the input for at most the time; after that it
// stays off until the input goes off and on again.
#include "timed_pulse.h"

namespace {

class TTimeLimit : public gx::timed::TTimedPulse {
public:
    explicit TTimeLimit(void *hostWindow)
        : TTimedPulse(hostWindow, "TimeLimit", "Status", "Time limited status",
                      {"Keep Settings", "Keep time (ms):", 60000})
    {
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (!BlockIsOn(call.block)) {
            running = false;
            return Send(call.block, false);
        }
        if (!running) {
            running = true;
            mark = ClockMs();
            return Send(call.block, true);
        }
        return Send(call.block, Since(mark) <= time);
    }
};

} // namespace

GX_MODULE(TTimeLimit, "PTimeLimit|Pulse Control")
