// LargeGate: a Gate with three channels. Input 1 opens or closes the gate; input
// k (2..4) leaves on output k - 1 only, unchanged while open, as zeros while closed.
#include "gate_state.h"

namespace {

constexpr int kChannels = 3;

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PLargeGate|Logic", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "LargeGate");
    r->InputCount = kChannels + 1;
    r->OutputCount = kChannels;
    char *spectra = gx::NumberedNames("Spectrum ", 1, kChannels);
    r->InputNames = gx::JoinNames("Gate status|", spectra);
    r->OutputNames = spectra;
    r->Data = new gx::gate::TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete static_cast<gx::gate::TDetails *>(r->Data);
    gx::FreeText(r->InputNames);
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex,
                         const char *inputConnections, const char *, TValueBlock *block)
{
    if (gx::gate::TakeStatus(r, inputIndex, inputConnections, block))
        return 0;
    if (outputIndex != inputIndex - 1)
        return 0;
    gx::gate::Pass(r, block);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
