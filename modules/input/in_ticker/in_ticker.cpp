// Pulse: a free-running generator that sends a one-pass pulse every time its
// delay has run out, each pulse followed by at least one pass of 0.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "ticker.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("IPulse", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Pulse");
    r->HasSettings = 1;
    r->OutputCount = 1;
    r->OutputNames = "Pulse";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideTickerPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *,
                         TValueBlock *block)
{
    TDetails *d = Details(r);
    if (d->pulsedLastPass) {
        d->pulsedLastPass = false;
        FillBlock(block, 0);
        return 1;
    }
    const uint64_t now = ClockMs();
    const int64_t elapsed = static_cast<int64_t>(now - d->lastPulse);
    if (!d->pulsedEver || elapsed > d->delay) {
        d->lastPulse = now;
        d->pulsedLastPass = true;
        d->pulsedEver = true;
        FillBlock(block, GX_VALUE_MAX);
    } else {
        FillBlock(block, 0);
    }
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowTickerPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideTickerPanel(Details(r));
}

// A first field that is not a decimal number is an error: the delay stays.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    try {
        std::string list = settingsText;
        const std::string field = NextItem(list, ',');
        int32_t delay = 0;
        if (ParseDecimal(field, delay))
            Details(r)->delay = delay;
        else
            ReportConversionError(field);
    } catch (...) {
        // nothing crosses the boundary; the delay stays as it was
    }
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->delay), buffer, maxLen);
}

} // extern "C"
