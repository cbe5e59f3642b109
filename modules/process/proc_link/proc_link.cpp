// Connection: a single junction point that passes its input through unchanged.
#include "gx_common.h"
#include "gx_module_support.h"

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PConnection|Panels", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "C");
    r->MinHeight = 56;
    r->TitleTop = 64; // title below the ports
    r->OutputsTop = 32;
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = "Spectrum";
    r->OutputNames = "Spectrum";
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *, int32_t, int32_t, const char *, const char *, TValueBlock *)
{
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
