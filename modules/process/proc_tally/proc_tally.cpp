// Counter: every pulse adds one step of the 0-512 display scale (10) to its value,
// up to 5110 after 511 pulses; "Reset status" holds the count at 0 while it is on.
#include "gx_module_class.h"
#include "pulse_response.h"

namespace {

constexpr int kPulse = 1, kReset = 2;
constexpr uint16_t kStep = 10;
constexpr uint16_t kLastCountable = GX_VALUE_MAX - kStep; // 5109: the last count that may grow

class TCounter : public gx::TModuleBase {
public:
    explicit TCounter(void *hostWindow) : TModuleBase(hostWindow, "Counter")
    {
        R().InputCount = 2;
        R().OutputCount = 1;
        R().InputNames = "Count pulse|Reset status";
        R().OutputNames = "Count value";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input == kReset) {
            reset_ = BlockIsOn(call.block);
            if (reset_)
                count_ = 0;
            return false;
        }
        if (call.input != kPulse)
            return false;
        gx::pulse::ReleaseUnwiredReset(reset_, call.inputConnections, kReset);
        // The flag follows the pulse during a reset too, so a pulse that began while
        // reset was on is not counted when the reset ends.
        if (gx::pulse::RisingEdge(pulseHigh_, call.block) && !reset_ && count_ <= kLastCountable)
            count_ = static_cast<uint16_t>(count_ + kStep);
        FillBlock(call.block, count_);
        return true;
    }

private:
    bool pulseHigh_ = false;
    bool reset_ = false;
    uint16_t count_ = 0;
};

} // namespace

GX_MODULE(TCounter, "PCounter|Pulse Response")
