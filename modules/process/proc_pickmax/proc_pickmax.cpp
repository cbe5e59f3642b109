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
    FillBlock(block, *std::max_element(block->Values, block->Values + GX_BLOCK_SIZE));
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
