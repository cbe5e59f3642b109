// Meter: a vertical level bar on the module's panel. It repaints only when the
// number of green rows changes.
#include "block_mean.h"
#include "gauge.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "visual_levels.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

GX_NO_SETTINGS_EXPORTS()

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("OMeter|Visual", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Level");
    r->Width = 48;
    r->MinHeight = 168;
    r->TitleTop = 144;
    r->InputCount = 1;
    r->InputNames = "Meter value";
    auto *d = new TDetails;
    r->Data = d;
    CreateGaugeView(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    FreeGaugeView(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    d->level = gx::BlockMean(block);
    const int rows = gx::BarRows(d->level, kGaugeRows);
    if (rows != d->barRows) {
        d->barRows = rows;
        RepaintGaugeView(d);
    }
    return 0;
}

} // extern "C"
