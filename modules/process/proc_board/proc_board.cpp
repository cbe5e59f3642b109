// Panel: eight straight-through channels; input k leaves on output k, unchanged.
#include "gx_common.h"
#include "gx_module_support.h"

namespace {
constexpr int kChannels = 8;
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PPanel|Panels", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Panel");
    r->MinHeight = 56;
    r->TitleTop = 64; // title below the ports
    r->OutputsTop = 32;
    r->InputCount = kChannels;
    r->OutputCount = kChannels;
    r->InputNames = gx::NumberedNames("Spectrum ", 1, kChannels);
    r->OutputNames = gx::NumberedNames("Spectrum ", 1, kChannels);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::FreeText(r->InputNames);
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *, int32_t inputIndex, int32_t outputIndex, const char *,
                         const char *, TValueBlock *)
{
    return outputIndex == inputIndex;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
