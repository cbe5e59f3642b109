// Double: eight channels, each sent unchanged to two outputs: input k leaves on
// outputs k and k + 8.
#include "gx_common.h"
#include "gx_module_support.h"

namespace {
constexpr int kChannels = 8;
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PDouble|Panels", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Double");
    r->InputCount = kChannels;
    r->OutputCount = 2 * kChannels;
    char *names = gx::NumberedNames("Spectrum ", 1, kChannels);
    r->InputNames = names;
    r->OutputNames = gx::JoinNames(names, names);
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
    return outputIndex == inputIndex || outputIndex == inputIndex + kChannels;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
