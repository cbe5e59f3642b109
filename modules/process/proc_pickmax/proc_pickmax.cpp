// SelectMax: the highest value of the spectrum, sent as a plain signal.
#include <algorithm>

#include "gx_common.h"
#include "gx_module_support.h"

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PSelectMax|Spectrum Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "SelectMax");
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = "Spectrum";
    r->OutputNames = "Maximum value";
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    // A plain reduction (not max_element, which tracks a position) runs on vectors.
    uint16_t highest = 0;
    for (uint16_t v : block->Values)
        highest = std::max(highest, v);
    FillBlock(block, highest);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
