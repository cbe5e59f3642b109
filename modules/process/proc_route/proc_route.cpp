// Switch: every pulse flips between output a and output b; output b is on until
// the first pulse.
#include "pulse_response.h"

namespace {

struct TDetails {
    bool pulseHigh = false;
    bool state = false; // true: output a is on
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PSwitch|Pulse Response", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Switch");
    r->InputCount = 1;
    r->OutputCount = 2;
    r->InputNames = "Switch pulse";
    r->OutputNames = "Switch status a|Switch status b";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    TDetails *d = Details(r);
    if (gx::pulse::RisingEdge(d->pulseHigh, block))
        d->state = !d->state;
    const bool on = (outputIndex == 1 && d->state) || (outputIndex == 2 && !d->state);
    FillBlock(block, on ? GX_VALUE_MAX : 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
