// AnalogDigital: splits a value, scaled to 0..255, into eight on/off bits;
// output 1 carries bit 7, output 8 bit 0.
#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

constexpr int kBits = 8;

class TAnalogDigital : public gx::TModuleBase {
public:
    explicit TAnalogDigital(void *hostWindow) : TModuleBase(hostWindow, "AnalogDigital")
    {
        R().MinHeight = 56;
        R().TitleTop = 8;
        R().OutputsTop = 32;
        R().InputCount = 1;
        R().OutputCount = kBits;
        R().InputNames = "Value to convert";
        SetOutputNames(gx::NumberedText("Value bit ", kBits - 1, 0, " status"));
        R().Data = nullptr; // no state of its own
    }

    bool Action(const gx::TActionCall &call) override
    {
        // Every output gets its own copy of the arriving block, so each reads the input.
        const unsigned v = static_cast<uint16_t>(AverageRange(call.block, 1, GX_BLOCK_SIZE)) / 20u;
        const int bit = kBits - call.output;
        const bool set = bit >= 0 && bit < kBits && ((v >> bit) & 1u) != 0;
        FillBlock(call.block, set ? GX_VALUE_MAX : 0);
        return true;
    }
};

} // namespace

GX_MODULE(TAnalogDigital, "PAnalogDigital|Logic")
