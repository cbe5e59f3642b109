// Comparator: on while the actual value lies within the window from the minimum
// to the maximum, both ends included. Unwired inputs take the widest window and
// an actual value of 0.
#include <cstdint>

#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

class TComparator : public gx::TModuleBase {
public:
    explicit TComparator(void *hostWindow) : TModuleBase(hostWindow, "Comparator")
    {
        R().InputCount = 3;
        R().OutputCount = 1;
        R().InputNames = "Minimum value|Maximum value|Actual value";
        R().OutputNames = "Trigger status";
    }

    bool Action(const gx::TActionCall &call) override
    {
        const bool minimumWired = gx::PortWired(call.inputConnections, 1);
        const bool maximumWired = gx::PortWired(call.inputConnections, 2);
        const bool actualWired = gx::PortWired(call.inputConnections, 3);
        if (!minimumWired)
            minimum_ = 0;
        if (!maximumWired)
            maximum_ = GX_VALUE_MAX;
        if (!actualWired)
            actual_ = 0;
        // The highest-numbered wired input decides, so the result goes out once per pass.
        const int deciding = actualWired ? 3 : maximumWired ? 2 : 1;

        const auto value = static_cast<uint16_t>(AverageRange(call.block, 1, GX_BLOCK_SIZE));
        switch (call.input) {
        case 1: minimum_ = value; break;
        case 2: maximum_ = value; break;
        case 3: actual_ = value; break;
        default: break;
        }
        if (call.input != deciding)
            return false;
        FillBlock(call.block, minimum_ <= actual_ && actual_ <= maximum_ ? GX_VALUE_MAX : 0);
        return true;
    }

private:
    uint16_t minimum_ = 0;
    uint16_t maximum_ = GX_VALUE_MAX;
    uint16_t actual_ = 0;
};

} // namespace

GX_MODULE(TComparator, "PComparator|Pulse Control")
