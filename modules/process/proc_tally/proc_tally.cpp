// Counter: every pulse adds one step of the 0-512 display scale (10) to its value,
// up to 5110 after 511 pulses; "Reset status" holds the count at 0 while it is on.
#include "pulse_response.h"

namespace {

constexpr int kPulse = 1, kReset = 2;
constexpr uint16_t kStep = 10;
constexpr uint16_t kLastCountable = GX_VALUE_MAX - kStep; // 5109: the last count that may grow

struct TDetails {
    bool pulseHigh = false;
    bool reset = false;
    uint16_t count = 0;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PCounter|Pulse Response", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Counter");
    r->InputCount = 2;
    r->OutputCount = 1;
    r->InputNames = "Count pulse|Reset status";
    r->OutputNames = "Count value";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (inputIndex == kReset) {
        d->reset = BlockIsOn(block);
        if (d->reset)
            d->count = 0;
        return 0;
    }
    if (inputIndex != kPulse)
        return 0;
    gx::pulse::ReleaseUnwiredReset(d->reset, inputConnections, kReset);
    // The flag follows the pulse during a reset too, so a pulse that began while
    // reset was on is not counted when the reset ends.
    if (gx::pulse::RisingEdge(d->pulseHigh, block) && !d->reset && d->count <= kLastCountable)
        d->count = static_cast<uint16_t>(d->count + kStep);
    FillBlock(block, d->count);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
