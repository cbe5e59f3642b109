// Split: copies its input unchanged to eight outputs.
#include "gx_common.h"
#include "gx_module_support.h"

namespace {
constexpr int kOutputs = 8;
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PSplit|Panels", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Split");
    r->MinHeight = 56;
    r->TitleTop = 8;
    r->OutputsTop = 32;
    r->InputCount = 1;
    r->OutputCount = kOutputs;
    r->InputNames = "Spectrum";
    r->OutputNames = gx::RepeatedNames("Spectrum", kOutputs);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *, int32_t, int32_t, const char *, const char *, TValueBlock *)
{
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
