// ChangeDetect: a one-pass pulse whenever any of its eight inputs switches on or
// off. The flag is cleared when the lowest wired input arrives and sent when the
// highest wired input arrives, so it covers one pass.
#include <array>

#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

constexpr int kInputs = 8;

// The first and last wired inputs; 1 when none is wired.
void WiredRange(const char *inputConnections, int &lowest, int &highest)
{
    lowest = highest = 0;
    for (int k = 1; k <= kInputs; ++k) {
        if (!gx::PortWired(inputConnections, k))
            continue;
        if (lowest == 0)
            lowest = k;
        highest = k;
    }
    if (lowest == 0)
        lowest = highest = 1;
}

class TChangeDetect : public gx::TModuleBase {
public:
    explicit TChangeDetect(void *hostWindow) : TModuleBase(hostWindow, "ChangeDetect")
    {
        R().InputCount = kInputs;
        R().OutputCount = 1;
        SetInputNames(gx::NumberedText("Status ", 1, kInputs));
        R().OutputNames = "Status changed pulse";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input < 1 || call.input > kInputs)
            return false;
        int lowest = 1, highest = 1;
        WiredRange(call.inputConnections, lowest, highest);
        const bool on = BlockIsOn(call.block);
        bool &last = last_[static_cast<size_t>(call.input)];
        if (on != last) {
            last = on;
            changed_ = true;
        } else if (call.input == lowest) {
            changed_ = false; // a new pass begins
        }
        if (call.input != highest)
            return false;
        FillBlock(call.block, changed_ ? GX_VALUE_MAX : 0);
        return true;
    }

private:
    std::array<bool, kInputs + 1> last_{}; // 1-based
    bool changed_ = false;
};

} // namespace

GX_MODULE(TChangeDetect, "PChangeDetect|Value Processing")
