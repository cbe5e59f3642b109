// DMX: posts each input's level to the DMX bridge when the input's value
// differs from the value last delivered. The value, not the level, decides:
// 2560 -> 2579 is posted although both are level 128.
#include <algorithm>
#include <utility>
#include <vector>

#include "after_pass.h"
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

// Every DMX output of the library, in the order they were made, and the one
// post after each pass that carries their changed levels.
std::vector<TDetails *> gOutputs;
TAfterPass *gAfterPass = nullptr;

// How many of the levels, from the first on, the bridge took.
size_t Deliver(const std::vector<gx::mailbox::TMessage> &levels)
{
    const uint64_t now = ClockMs();
    if (now < gNextLook)
        return 0;
    const std::string title = bridge::kBridgeTitle;
    const size_t taken = gx::mailbox::PostBatchTo(bridge::kBridgeClass, title, levels);
    const bool seenLately = gBridgeSeenOnce && now - gBridgeSeen < kLookAgainMs;
    if (taken > 0 || (!seenLately && gx::mailbox::ReceiverExists(bridge::kBridgeClass, &title))) {
        gBridgeSeen = now;
        gBridgeSeenOnce = true;
    } else if (!seenLately) {
        gNextLook = now + kLookAgainMs;
    }
    return taken;
}

// A level the bridge did not take (no bridge runs, or its queue is full) stays
// unsent and goes out at a later pass, so a bridge that starts after the
// desktop still gets the steady levels.
void PostChangedLevels()
{
    std::vector<gx::mailbox::TMessage> levels;
    std::vector<std::pair<TDetails *, int>> from;
    for (TDetails *d : gOutputs)
        for (int i = 0; i < TDetails::kInputs; ++i) {
            if (d->pending[i] < 0)
                continue;
            // Above full scale the level would run into the channel byte.
            const int level = std::min(d->pending[i] / 20, 255);
            const int channel = (i + d->channelOffset) % 256;
            levels.push_back({bridge::kLevelMessage, 0, bridge::Pack(channel, level)});
            from.emplace_back(d, i);
        }
    if (levels.empty())
        return;
    const size_t taken = Deliver(levels);
    for (size_t k = 0; k < from.size(); ++k) {
        auto [d, i] = from[k];
        if (k < taken)
            d->lastSent[i] = d->pending[i];
        d->pending[i] = -1;
    }
}

bool AnyPending(const TDetails &d)
{
    return std::any_of(std::begin(d.pending), std::end(d.pending), [](int32_t v) { return v >= 0; });
}
} // namespace

TDetails::TDetails(void *hostWindow)
    : TModuleBase(hostWindow, "DMX"), inputNames_(gx::NumberedNames("Channel ", 1, kInputs, " value"))
{
    R().HasSettings = 1;
    R().InputCount = kInputs;
    R().InputNames = inputNames_;
    std::fill(std::begin(lastSent), std::end(lastSent), -1);
    std::fill(std::begin(pending), std::end(pending), -1);
    if (!gAfterPass)
        gAfterPass = new TAfterPass(PostChangedLevels);
    gOutputs.push_back(this);
}

TDetails::~TDetails()
{
    // What the last pass changed still goes out.
    if (AnyPending(*this))
        PostChangedLevels();
    gOutputs.erase(std::find(gOutputs.begin(), gOutputs.end(), this));
    if (gOutputs.empty()) {
        delete gAfterPass;
        gAfterPass = nullptr;
    }
    FreeDmxOutputPanel(this);
    gx::FreeText(inputNames_);
}

bool TDetails::Action(const gx::TActionCall &call)
{
    if (call.input < 1 || call.input > kInputs || !call.block)
        return false;
    const int32_t value = gx::BlockMean(call.block);
    const bool changed = value != lastSent[call.input - 1];
    pending[call.input - 1] = changed ? value : -1;
    if (changed)
        gAfterPass->Request();
    return false;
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
