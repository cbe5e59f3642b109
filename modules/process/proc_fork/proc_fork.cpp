// Split: copies its input unchanged to eight outputs.
#include "gx_common.h"
#include "split_record.h"

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PSplit|Panels", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    return gx::split::Create(hostWindow, "Split", 8, 8);
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::split::Destroy(r);
}

GX_EXPORT TGxBool action(TModuleRecord *, int32_t, int32_t, const char *, const char *, TValueBlock *)
{
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
