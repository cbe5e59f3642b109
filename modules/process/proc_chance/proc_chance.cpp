// Random: every pulse lights one wired output chosen at random, never the one
// already lit (with a single wired output, always that one). "Reset status"
// darkens every output while it is on. The lit output is the settings text.
#include <string>

#include "pulse_response.h"

namespace {

constexpr int kOutputs = 8;
constexpr int kPulse = 1, kReset = 2;

struct TDetails {
    bool pulseHigh = false;
    bool reset = false;
    int channel = 0; // 1..8, 0 = none
    gx::pulse::TChance chance;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

int PickChannel(TDetails *d, const char *outputConnections)
{
    std::vector<int> wired = gx::pulse::WiredOutputs(outputConnections, kOutputs);
    if (wired.size() < 2)
        return wired.empty() ? 0 : wired.front();
    std::erase(wired, d->channel);
    return d->chance.TakeFrom(wired);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PRandom|Pulse Response", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Random");
    r->MinHeight = 56;
    r->TitleTop = 8;
    r->OutputsTop = 32;
    r->InputCount = 2;
    r->OutputCount = kOutputs;
    r->InputNames = "Pulse|Reset status";
    r->OutputNames = gx::NumberedNames("Random channel ", 1, kOutputs, " status");
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex,
                         const char *inputConnections, const char *outputConnections, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (inputIndex == kReset) {
        d->reset = BlockIsOn(block);
        if (d->reset)
            d->channel = 0;
        return 0;
    }
    if (inputIndex != kPulse)
        return 0;
    gx::pulse::ReleaseUnwiredReset(d->reset, inputConnections, kReset);
    // The flag follows the pulse during a reset too, so a pulse that began while
    // reset was on does not pick when the reset ends.
    if (gx::pulse::RisingEdge(d->pulseHigh, block) && !d->reset)
        d->channel = PickChannel(d, outputConnections);
    FillBlock(block, outputIndex == d->channel && d->channel != 0 ? GX_VALUE_MAX : 0);
    return 1;
}

GX_EXPORT void show(TModuleRecord *, void *) {}
GX_EXPORT void hide(TModuleRecord *) {}

// The text up to the first "|" is the lit output; a number outside 1..8 lights
// none. A text that is not a number is reported and changes nothing.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    std::string list = settingsText;
    const std::string field = NextItem(list, '|');
    int32_t channel = 0;
    if (!ParseDecimal(field, channel)) {
        ReportConversionError(field);
        return;
    }
    Details(r)->channel = channel >= 1 && channel <= kOutputs ? channel : 0;
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->channel), buffer, maxLen);
}

} // extern "C"
