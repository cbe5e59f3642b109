// Random: every pulse lights one wired output chosen at random, never the one
// already lit (with a single wired output, always that one). "Reset status"
// darkens every output while it is on. The lit output is the settings text.
#include <string>

#include "gx_module_class.h"
#include "pulse_response.h"

namespace {

constexpr int kOutputs = 8;
constexpr int kPulse = 1, kReset = 2;

class TRandom : public gx::TModuleBase {
public:
    explicit TRandom(void *hostWindow) : TModuleBase(hostWindow, "Random")
    {
        R().MinHeight = 56;
        R().TitleTop = 8;
        R().OutputsTop = 32;
        R().InputCount = 2;
        R().OutputCount = kOutputs;
        R().InputNames = "Pulse|Reset status";
        SetOutputNames(gx::NumberedText("Random channel ", 1, kOutputs, " status"));
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input == kReset) {
            reset_ = BlockIsOn(call.block);
            if (reset_)
                channel_ = 0;
            return false;
        }
        if (call.input != kPulse)
            return false;
        gx::pulse::ReleaseUnwiredReset(reset_, call.inputConnections, kReset);
        // The flag follows the pulse during a reset too, so a pulse that began while
        // reset was on does not pick when the reset ends.
        if (gx::pulse::RisingEdge(pulseHigh_, call.block) && !reset_)
            channel_ = PickChannel(call.outputConnections);
        FillBlock(call.block, call.output == channel_ && channel_ != 0 ? GX_VALUE_MAX : 0);
        return true;
    }

    // The text up to the first "|" is the lit output; a number outside 1..8 lights
    // none. A text that is not a number is reported and changes nothing.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        const std::string field = NextItem(list, '|');
        int32_t channel = 0;
        if (!ParseDecimal(field, channel)) {
            ReportConversionError(field);
            return;
        }
        channel_ = channel >= 1 && channel <= kOutputs ? channel : 0;
    }

    std::string Save() override { return gx::Decimal(channel_); }

private:
    int PickChannel(const char *outputConnections)
    {
        std::vector<int> wired = gx::pulse::WiredOutputs(outputConnections, kOutputs);
        if (wired.size() < 2)
            return wired.empty() ? 0 : wired.front();
        std::erase(wired, channel_);
        return chance_.TakeFrom(wired);
    }

    bool pulseHigh_ = false;
    bool reset_ = false;
    int channel_ = 0; // 1..8, 0 = none
    gx::pulse::TChance chance_;
};

} // namespace

GX_MODULE(TRandom, "PRandom|Pulse Response")
