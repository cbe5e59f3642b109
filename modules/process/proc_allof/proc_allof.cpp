// AND: sends "on" when every wired input is on. The result goes out once per pass,
// when the highest-numbered wired input receives its block.
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kInputs = 8;

struct TDetails {
    bool state[kInputs + 1] = {};
};

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PAND|Logic", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "AND");
    r->MinHeight = 56;
    r->OutputsTop = 32;
    r->InputCount = kInputs;
    r->OutputCount = 1;
    r->InputNames = gx::NumberedNames("AND port ", 1, kInputs, " status");
    r->OutputNames = "AND result status";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete static_cast<TDetails *>(r->Data);
    gx::FreeText(r->InputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    auto *d = static_cast<TDetails *>(r->Data);
    if (inputIndex >= 1 && inputIndex <= kInputs)
        d->state[inputIndex] = BlockIsOn(block);
    int lastWired = 1;
    for (int k = 1; k <= kInputs; ++k) {
        if (gx::PortWired(inputConnections, k))
            lastWired = k;
        else
            d->state[k] = true; // an unwired input never holds AND off
    }
    if (inputIndex != lastWired)
        return 0;
    bool all = true;
    for (int k = 1; k <= kInputs; ++k)
        all = all && d->state[k];
    FillBlock(block, all ? GX_VALUE_MAX : 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
