// MiniSplit: copies its input unchanged to three outputs.
#include "gx_common.h"
#include "gx_module_support.h"

namespace {
constexpr int kOutputs = 3;
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PMiniSplit|Panels", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "MiniSplit");
    r->MinHeight = 56;
    r->TitleTop = 64; // title below the ports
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
