// Gate: input 1 opens or closes the gate; a block at input 2 passes unchanged
// while the gate is open and as zeros while it is closed, so the wire behind a
// closed gate still carries a block every pass.
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

struct TDetails {
    bool open = false;
};

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PGate|Logic", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Gate");
    r->InputCount = 2;
    r->OutputCount = 1;
    r->InputNames = "Gate status|Spectrum";
    r->OutputNames = "Spectrum";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete static_cast<TDetails *>(r->Data);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    auto *d = static_cast<TDetails *>(r->Data);
    if (!gx::PortWired(inputConnections, 1))
        d->open = false; // no status wire: stays closed
    if (inputIndex == 1) {
        d->open = BlockIsOn(block);
        return 0;
    }
    if (!d->open)
        FillBlock(block, 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
