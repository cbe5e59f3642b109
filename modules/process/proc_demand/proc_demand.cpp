// Require: the input must stay on for longer than the time before the output follows;
// short blips never get through.
#include "timed_pulse.h"

namespace {

class TRequire : public gx::timed::TTimedPulse {
public:
    explicit TRequire(void *hostWindow)
        : TTimedPulse(hostWindow, "Require", "Input status", "Output status",
                      {"Require Settings", "Require time (ms):", 10000})
    {
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (!BlockIsOn(call.block)) {
            running = false;
            return Send(call.block, false);
        }
        const uint64_t now = ClockMs();
        if (!running) {
            running = true;
            mark = now;
        }
        return Send(call.block, static_cast<int64_t>(now - mark) > time);
    }
};

} // namespace

GX_MODULE(TRequire, "PRequire|Pulse Control")
