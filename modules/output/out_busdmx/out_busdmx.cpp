// DMX: posts each input's level to the DMX bridge when the input's value
// differs from the value last delivered. The value, not the level, decides:
// 2560 -> 2579 is posted although both are level 128.
#include <algorithm>

#include "block_mean.h"
#include "busdmx_output.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "gx_module_support.h"

namespace bridge = gx::dmxbridge;

namespace {
// While no bridge runs, the library looks for one once a second rather than
// at every changed value.
constexpr uint64_t kLookAgainMs = 1000;
uint64_t gNextLook = 0;
// A bridge known to run within the last second still runs: a refused message
// then means a full queue, without asking the mailbox again.
uint64_t gBridgeSeen = 0;
bool gBridgeSeenOnce = false;
} // namespace

TDetails::TDetails(void *hostWindow)
    : TModuleBase(hostWindow, "DMX"), inputNames_(gx::NumberedNames("Channel ", 1, kInputs, " value"))
{
    R().HasSettings = 1;
    R().InputCount = kInputs;
    R().InputNames = inputNames_;
    std::fill(std::begin(lastSent), std::end(lastSent), -1);
}

TDetails::~TDetails()
{
    FreeDmxOutputPanel(this);
    gx::FreeText(inputNames_);
}

bool TDetails::Action(const gx::TActionCall &call)
{
    if (call.input < 1 || call.input > kInputs || !call.block)
        return false;
    int32_t &last = lastSent[call.input - 1];
    const int32_t value = gx::BlockMean(call.block);
    if (value != last && deliver(call.input, value))
        last = value;
    return false;
}

// Whether the bridge took the level. When it did not (no bridge runs, or its
// queue is full) the value stays unsent and goes out at a later pass, so a
// bridge that starts after the desktop still gets the steady levels.
bool TDetails::deliver(int input, int32_t value) const
{
    const uint64_t now = ClockMs();
    if (now < gNextLook)
        return false;
    // Above full scale the level would run into the channel byte.
    const int level = std::min(value / 20, 255);
    const int channel = (input - 1 + channelOffset) % 256;
    const gx::mailbox::TMessage message{bridge::kLevelMessage, 0, bridge::Pack(channel, level)};
    const std::string title = bridge::kBridgeTitle;
    const bool taken = gx::mailbox::PostTo(bridge::kBridgeClass, title, message);
    const bool seenLately = gBridgeSeenOnce && now - gBridgeSeen < kLookAgainMs;
    if (taken || (!seenLately && gx::mailbox::ReceiverExists(bridge::kBridgeClass, &title))) {
        gBridgeSeen = now;
        gBridgeSeenOnce = true;
    } else if (!seenLately) {
        gNextLook = now + kLookAgainMs;
    }
    return taken;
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
