// Toggle: a benchmark-only source whose output alternates between 5119 and 0 on
// every pass, so every port downstream shows a new value each pass.
#include "gx_common.h"
#include "gx_module_class.h"

namespace {

class TToggle : public gx::TModuleBase {
public:
    explicit TToggle(void *hostWindow) : TModuleBase(hostWindow, "Toggle")
    {
        R().OutputCount = 1;
        R().OutputNames = "Toggle";
    }

    bool Action(const gx::TActionCall &call) override
    {
        on_ = !on_;
        FillBlock(call.block, on_ ? GX_VALUE_MAX : 0);
        return true;
    }

private:
    bool on_ = false;
};

} // namespace

GX_MODULE(TToggle, "IToggle|Benchmark")
