// Toggle: a benchmark-only source whose output alternates between 5119 and 0 on
// every pass, so every port downstream shows a new value each pass.
#include "gx_common.h"
#include "gx_module_support.h"

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("IToggle|Benchmark", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Toggle");
    r->OutputCount = 1;
    r->OutputNames = "Toggle";
    r->Data = new bool(false);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete static_cast<bool *>(r->Data);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    bool &on = *static_cast<bool *>(r->Data);
    on = !on;
    FillBlock(block, on ? GX_VALUE_MAX : 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
