// NextScene: asks the host for the next scene on every rising edge.
#include "gx_common.h"
#include "gx_module_support.h"
#include "rising_edge.h"

namespace {

struct TDetails {
    bool edge = false;
};

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("ONextScene|Scene Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "NextScene");
    r->InputCount = 1;
    r->InputNames = "Load next scene pulse";
    r->Data = new TDetails;
    r->Services = new THostServices{};
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete static_cast<TDetails *>(r->Data);
    delete r->Services;
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    auto *d = static_cast<TDetails *>(r->Data);
    if (gx::RisingEdge(d->edge, block) && r->Services->NextScene)
        r->Services->NextScene();
    return 0;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
