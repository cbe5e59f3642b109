// Display: the value as a number (a tenth of the mean) on the module's panel.
// The text is rebuilt only when the mean changes.
#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "readout.h"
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
    return CopyText("ODisplay|Visual", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "     Display");
    r->Width = 96;
    r->MinHeight = 73;
    r->TitleTop = 8;
    r->InputCount = 1;
    r->InputNames = "Value";
    auto *d = new TDetails;
    r->Data = d;
    CreateReadoutView(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    FreeReadoutView(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    const uint16_t mean = gx::BlockMean(block);
    if (mean != d->shown) {
        d->shown = mean;
        char text[8];
        gx::DisplayText(mean, text, sizeof text);
        SetReadoutText(d, text);
    }
    return 0;
}

} // extern "C"
