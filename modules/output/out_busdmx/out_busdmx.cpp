// DMX: posts each input's level to the DMX bridge when the input's value
// differs from the value last delivered. The value, not the level, decides:
// 2560 -> 2579 is posted although both are level 128.
// Channels past 256 (first channel above 225) go out as the bridge's universe
// message to the level message's universe, where the level message alone
// would wrap them onto channels 1-256.
#include <algorithm>

#include "block_mean.h"
#include "busdmx_output.h"
#include "gx_module_support.h"

TDetails::TDetails(void *hostWindow)
    : TModuleBase(hostWindow, "DMX"), inputNames_(gx::NumberedNames("Channel ", 1, kInputs, " value"))
{
    R().HasSettings = 1;
    R().InputCount = kInputs;
    R().InputNames = inputNames_;
    std::fill(std::begin(lastSent), std::end(lastSent), -1);
    std::fill(std::begin(pending), std::end(pending), -1);
    gx::dmx::Join(this, kInputs);
}

TDetails::~TDetails()
{
    gx::dmx::Leave(this);
    FreeDmxOutputPanel(this);
    gx::FreeText(inputNames_);
}

bool TDetails::Action(const gx::TActionCall &call)
{
    if (call.input < 1 || call.input > kInputs || !call.block)
        return false;
    const int32_t value = gx::BlockMean(call.block);
    int32_t &waiting = pending[call.input - 1];
    if (value != lastSent[call.input - 1]) {
        if (waiting < 0)
            gx::dmx::Queue(this, call.input - 1);
        waiting = value;
    } else if (waiting >= 0) {
        waiting = lastSent[call.input - 1]; // changed back within the pass
    }
    return false;
}

gx::dmx::TLevel TDetails::Pending(int slot) const
{
    // Above full scale the level would run into the channel byte.
    return {0, slot + channelOffset, std::min(pending[slot] / 20, 255)};
}

void TDetails::Delivered(int slot, bool taken)
{
    if (taken)
        lastSent[slot] = pending[slot];
    pending[slot] = -1;
}

void TDetails::Show(void *parentWindow)
{
    ShowDmxOutputPanel(this, parentWindow);
}

void TDetails::Hide()
{
    FreeDmxOutputPanel(this);
}

// The first field is the channel offset; empty or not a number reads as 0.
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    int32_t offset = 0;
    if (!ParseDecimal(NextItem(list, ','), offset))
        offset = 0;
    channelOffset = std::clamp<int32_t>(offset, 0, kMaxOffset);
}

std::string TDetails::Save()
{
    return gx::Decimal(channelOffset);
}

GX_MODULE(TDetails, "ODMX|Hardware")
