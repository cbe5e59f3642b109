// Label: no ports and no state; it only carries its title as a caption on the
// desktop.
#include "gx_common.h"
#include "gx_module_support.h"

GX_NO_SETTINGS_EXPORTS()

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("OLabel", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Label");
    r->Width = 80;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *, int32_t, int32_t, const char *, const char *, TValueBlock *)
{
    return 0;
}

} // extern "C"
