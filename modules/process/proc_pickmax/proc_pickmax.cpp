// SelectMax: the highest value of the spectrum, sent as a plain signal.
#include <algorithm>

#include "gx_common.h"
#include "gx_module_class.h"

namespace {

class TSelectMax : public gx::TModuleBase {
public:
    explicit TSelectMax(void *hostWindow) : TModuleBase(hostWindow, "SelectMax")
    {
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = "Spectrum";
        R().OutputNames = "Maximum value";
        R().Data = nullptr; // no state of its own
    }

    bool Action(const gx::TActionCall &call) override
    {
        // A plain reduction (not max_element, which tracks a position) runs on vectors.
        uint16_t highest = 0;
        for (uint16_t v : call.block->Values)
            highest = std::max(highest, v);
        FillBlock(call.block, highest);
        return true;
    }
};

} // namespace

GX_MODULE(TSelectMax, "PSelectMax|Spectrum Processing")
