// Blackout: eight value channels (input k + 2 to output k) that "Flash status"
// drives to the maximum level and "Blackout status" to the minimum level, and
// that always leave with their level inside [minimum, maximum].
#include <string>

#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

constexpr int kChannels = 8;
constexpr int kBlackout = 1, kFlash = 2, kFirstValue = 3, kMinimum = 11, kMaximum = 12;

class TBlackout : public gx::TModuleBase {
public:
    explicit TBlackout(void *hostWindow) : TModuleBase(hostWindow, "Blackout")
    {
        R().InputCount = kChannels + 4;
        R().OutputCount = kChannels;
        const std::string values = gx::NumberedText("Value ", 1, kChannels);
        SetInputNames("Blackout status|Flash status|" + values + "Minimum level|Maximum level|");
        SetOutputNames(values);
    }

    bool Action(const gx::TActionCall &call) override
    {
        ReleaseUnwired(call.inputConnections);
        const int channel = call.input - kFirstValue + 1;
        const bool isValue = channel >= 1 && channel <= kChannels;
        TValueBlock *block = call.block;
        switch (call.input) {
        case kBlackout:
            blackout_ = BlockIsOn(block);
            break;
        case kFlash:
            flash_ = BlockIsOn(block);
            break;
        case kMinimum:
            minimum_ = gx::BlockMean(block);
            break;
        case kMaximum:
            maximum_ = gx::BlockMean(block);
            break;
        default:
            if (!isValue)
                return false;
            if (flash_) // flash wins over blackout
                FillBlock(block, maximum_);
            else if (blackout_)
                FillBlock(block, minimum_);
            break;
        }
        if (!isValue || call.output != channel)
            return false;
        if (gx::BlockMean(block) > maximum_)
            FillBlock(block, maximum_);
        if (gx::BlockMean(block) < minimum_)
            FillBlock(block, minimum_);
        return true;
    }

private:
    // A control input without a wire falls back to its neutral state.
    void ReleaseUnwired(const char *inputConnections)
    {
        if (!gx::PortWired(inputConnections, kBlackout))
            blackout_ = false;
        if (!gx::PortWired(inputConnections, kFlash))
            flash_ = false;
        if (!gx::PortWired(inputConnections, kMinimum))
            minimum_ = 0;
        if (!gx::PortWired(inputConnections, kMaximum))
            maximum_ = GX_VALUE_MAX;
    }

    bool blackout_ = false;
    bool flash_ = false;
    uint16_t minimum_ = 0;
    uint16_t maximum_ = GX_VALUE_MAX;
};

} // namespace

GX_MODULE(TBlackout, "PBlackout|Value Processing")
