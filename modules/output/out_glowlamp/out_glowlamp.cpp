// RGBLight: one lamp whose red, green and blue come from three inputs. It
// repaints only when the colour changes.
#include "block_mean.h"
#include "glowlamp.h"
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
    return CopyText("ORGBLight|Visual", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "");
    r->MinHeight = 98;
    r->TitleTop = 34;
    r->InputCount = 3;
    r->InputNames = "Red value|Green value|Blue value";
    auto *d = new TDetails;
    r->Data = d;
    CreateGlowlampView(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    FreeGlowlampView(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    const uint32_t colour = gx::LampColour(d->colour, inputIndex - 1, gx::BlockMean(block), inputConnections, 1);
    if (colour != d->colour) {
        d->colour = colour;
        RepaintGlowlampView(d);
    }
    return 0;
}

} // extern "C"
