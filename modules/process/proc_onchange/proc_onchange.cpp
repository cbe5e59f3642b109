// ChangeDetect: a one-pass pulse whenever any of its eight inputs switches on or
// off. The flag is cleared when the lowest wired input arrives and sent when the
// highest wired input arrives, so it covers one pass.
#include <array>

#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kInputs = 8;

struct TDetails {
    std::array<bool, kInputs + 1> last{}; // 1-based
    bool changed = false;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// The first and last wired inputs; 1 when none is wired.
void WiredRange(const char *inputConnections, int &lowest, int &highest)
{
    lowest = highest = 0;
    for (int k = 1; k <= kInputs; ++k) {
        if (!gx::PortWired(inputConnections, k))
            continue;
        if (lowest == 0)
            lowest = k;
        highest = k;
    }
    if (lowest == 0)
        lowest = highest = 1;
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PChangeDetect|Value Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "ChangeDetect");
    r->InputCount = kInputs;
    r->OutputCount = 1;
    r->InputNames = gx::NumberedNames("Status ", 1, kInputs);
    r->OutputNames = "Status changed pulse";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeText(r->InputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    if (inputIndex < 1 || inputIndex > kInputs)
        return 0;
    TDetails *d = Details(r);
    int lowest = 1, highest = 1;
    WiredRange(inputConnections, lowest, highest);
    const bool on = BlockIsOn(block);
    bool &last = d->last[static_cast<size_t>(inputIndex)];
    if (on != last) {
        last = on;
        d->changed = true;
    } else if (inputIndex == lowest) {
        d->changed = false; // a new pass begins
    }
    if (inputIndex != highest)
        return 0;
    FillBlock(block, d->changed ? GX_VALUE_MAX : 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
