// Mixer: the mean of two spectra per position, sent when the highest wired
// input has delivered its block; an unwired input counts as absent.
#include <cstring>

#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

// Averages two inputs that arrive in separate calls. Each call copies its block into that input's
// slot, and the call for the highest wired input overwrites its own block with the result. A lower
// input has to arrive first, or its block from the previous pass is used.
constexpr int kInputs = 2;

// round(sum / 2) with ties to even.
uint16_t HalfToEven(uint32_t sum)
{
    const uint32_t half = sum >> 1;
    // Adds 1 only when the sum and its half are both odd: 3 gives 1 + 1 = 2, while 5 stays at 2.
    return static_cast<uint16_t>(half + (sum & half & 1u));
}

class TMixer : public gx::TModuleBase {
public:
    explicit TMixer(void *hostWindow) : TModuleBase(hostWindow, "Mixer")
    {
        R().InputCount = kInputs;
        R().OutputCount = 1;
        SetInputNames(gx::NumberedText("Spectrum ", 1, kInputs));
        R().OutputNames = "Mixed spectrum";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input >= 1 && call.input <= kInputs)
            std::memcpy(&stored_[call.input - 1], call.block, sizeof(TValueBlock));
        int wired = 0;
        // With nothing wired, input 1 still sends, and its block is zeros.
        int lastWired = 1;
        for (int k = 1; k <= kInputs; ++k) {
            if (gx::PortWired(call.inputConnections, k)) {
                ++wired;
                lastWired = k;
            } else {
                // Clears what a removed wire left behind; the single-input sum below relies on
                // these zeros.
                std::memset(&stored_[k - 1], 0, sizeof(TValueBlock));
            }
        }
        if (call.input != lastWired)
            return false;
        const uint16_t *a = stored_[0].Values;
        const uint16_t *b = stored_[1].Values;
        uint16_t *out = call.block->Values;
        if (wired == 2) {
            for (int j = 0; j < GX_BLOCK_SIZE; ++j)
                out[j] = HalfToEven(uint32_t(a[j]) + uint32_t(b[j]));
        } else if (wired == 1) {
            for (int j = 0; j < GX_BLOCK_SIZE; ++j)
                out[j] = static_cast<uint16_t>(a[j] + b[j]); // the unwired one holds zeros
        } else {
            FillBlock(call.block, 0);
        }
        return true;
    }

private:
    TValueBlock stored_[kInputs] = {};
};

} // namespace

GX_MODULE(TMixer, "PMixer|Spectrum Processing")
