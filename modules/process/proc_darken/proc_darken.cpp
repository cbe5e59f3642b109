// Blackout: eight value channels (input k + 2 to output k) that "Flash status"
// drives to the maximum level and "Blackout status" to the minimum level, and
// that always leave with their level inside [minimum, maximum].
#include <string>

#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kChannels = 8;
constexpr int kBlackout = 1, kFlash = 2, kFirstValue = 3, kMinimum = 11, kMaximum = 12;

struct TDetails {
    bool blackout = false;
    bool flash = false;
    uint16_t minimum = 0;
    uint16_t maximum = GX_VALUE_MAX;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// A control input without a wire falls back to its neutral state.
void ReleaseUnwired(TDetails *d, const char *inputConnections)
{
    if (!gx::PortWired(inputConnections, kBlackout))
        d->blackout = false;
    if (!gx::PortWired(inputConnections, kFlash))
        d->flash = false;
    if (!gx::PortWired(inputConnections, kMinimum))
        d->minimum = 0;
    if (!gx::PortWired(inputConnections, kMaximum))
        d->maximum = GX_VALUE_MAX;
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PBlackout|Value Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Blackout");
    r->InputCount = kChannels + 4;
    r->OutputCount = kChannels;
    char *values = gx::NumberedNames("Value ", 1, kChannels);
    const std::string valueNames = values;
    r->InputNames = gx::JoinNames("Blackout status|Flash status|" + valueNames, "Minimum level|Maximum level|");
    r->OutputNames = values;
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeText(r->InputNames);
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex,
                         const char *inputConnections, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    ReleaseUnwired(d, inputConnections);
    const int channel = inputIndex - kFirstValue + 1;
    const bool isValue = channel >= 1 && channel <= kChannels;
    switch (inputIndex) {
    case kBlackout:
        d->blackout = BlockIsOn(block);
        break;
    case kFlash:
        d->flash = BlockIsOn(block);
        break;
    case kMinimum:
        d->minimum = gx::BlockMean(block);
        break;
    case kMaximum:
        d->maximum = gx::BlockMean(block);
        break;
    default:
        if (!isValue)
            return 0;
        if (d->flash) // flash wins over blackout
            FillBlock(block, d->maximum);
        else if (d->blackout)
            FillBlock(block, d->minimum);
        break;
    }
    if (!isValue || outputIndex != channel)
        return 0;
    if (gx::BlockMean(block) > d->maximum)
        FillBlock(block, d->maximum);
    if (gx::BlockMean(block) < d->minimum)
        FillBlock(block, d->minimum);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
