// RunningAverage: each position moves a hundredth of the way towards the
// arriving value every pass (whole numbers, rounded down).
#include "gx_common.h"
#include "gx_module_class.h"

namespace {

class TRunningAverage : public gx::TModuleBase {
public:
    explicit TRunningAverage(void *hostWindow) : TModuleBase(hostWindow, "RunningAverage")
    {
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = "Spectrum";
        R().OutputNames = "Averaged spectrum";
    }

    bool Action(const gx::TActionCall &call) override
    {
        uint16_t *running = running_.Values;
        for (int j = 0; j < GX_BLOCK_SIZE; ++j)
            running[j] = static_cast<uint16_t>((99u * running[j] + call.block->Values[j]) / 100u);
        *call.block = running_;
        return true;
    }

private:
    TValueBlock running_ = {};
};

} // namespace

GX_MODULE(TRunningAverage, "PRunningAverage|Spectrum Processing")
