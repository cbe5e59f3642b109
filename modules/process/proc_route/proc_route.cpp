// Switch: every pulse flips between output a and output b; output b is on until
// the first pulse.
#include "gx_module_class.h"
#include "pulse_response.h"

namespace {

class TSwitch : public gx::TModuleBase {
public:
    explicit TSwitch(void *hostWindow) : TModuleBase(hostWindow, "Switch")
    {
        R().InputCount = 1;
        R().OutputCount = 2;
        R().InputNames = "Switch pulse";
        R().OutputNames = "Switch status a|Switch status b";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (gx::pulse::RisingEdge(pulseHigh_, call.block))
            state_ = !state_;
        const bool on = (call.output == 1 && state_) || (call.output == 2 && !state_);
        FillBlock(call.block, on ? GX_VALUE_MAX : 0);
        return true;
    }

private:
    bool pulseHigh_ = false;
    bool state_ = false; // true: output a is on
};

} // namespace

GX_MODULE(TSwitch, "PSwitch|Pulse Response")
