// Event: lets a spectrum through only in passes in which it differs from the
// block that arrived before it.
#include <cstring>

#include "gx_common.h"
#include "gx_module_support.h"

namespace {

struct TDetails {
    TValueBlock last = {}; // zeros at first, so the first non-zero block goes out
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PEvent", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Event");
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = "Input spectrum";
    r->OutputNames = "Periodic output spectrum";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TValueBlock &last = Details(r)->last;
    if (std::memcmp(&last, block, sizeof last) == 0)
        return 0;
    std::memcpy(&last, block, sizeof last);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
