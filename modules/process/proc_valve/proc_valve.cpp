// Gate: input 1 opens or closes the gate; a block at input 2 passes unchanged
// while the gate is open and as zeros while it is closed, so the wire behind a
// closed gate still carries a block every pass.
#include "gate_state.h"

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
    r->Data = new gx::gate::TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete static_cast<gx::gate::TDetails *>(r->Data);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    if (gx::gate::TakeStatus(r, inputIndex, inputConnections, block))
        return 0;
    gx::gate::Pass(r, block);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
