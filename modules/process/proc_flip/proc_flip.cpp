// RunningAverage: each position moves a hundredth of the way towards the
// arriving value every pass (whole numbers, rounded down).
#include <cstring>

#include "gx_common.h"
#include "gx_module_support.h"

namespace {

struct TDetails {
    TValueBlock running = {};
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PRunningAverage|Spectrum Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "RunningAverage");
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = "Spectrum";
    r->OutputNames = "Averaged spectrum";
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
    uint16_t *running = Details(r)->running.Values;
    for (int j = 0; j < GX_BLOCK_SIZE; ++j)
        running[j] = static_cast<uint16_t>((99u * running[j] + block->Values[j]) / 100u);
    std::memcpy(block, &Details(r)->running, sizeof(TValueBlock));
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
