// Comparator: on while the actual value lies within the window from the minimum
// to the maximum, both ends included. Unwired inputs take the widest window and
// an actual value of 0.
#include <cstdint>

#include "gx_common.h"
#include "gx_module_support.h"

namespace {

struct TDetails {
    uint16_t minimum = 0;
    uint16_t maximum = GX_VALUE_MAX;
    uint16_t actual = 0;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PComparator|Pulse Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Comparator");
    r->InputCount = 3;
    r->OutputCount = 1;
    r->InputNames = "Minimum value|Maximum value|Actual value";
    r->OutputNames = "Trigger status";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    const bool minimumWired = gx::PortWired(inputConnections, 1);
    const bool maximumWired = gx::PortWired(inputConnections, 2);
    const bool actualWired = gx::PortWired(inputConnections, 3);
    if (!minimumWired)
        d->minimum = 0;
    if (!maximumWired)
        d->maximum = GX_VALUE_MAX;
    if (!actualWired)
        d->actual = 0;
    // The highest-numbered wired input decides, so the result goes out once per pass.
    const int deciding = actualWired ? 3 : maximumWired ? 2 : 1;

    const auto value = static_cast<uint16_t>(AverageRange(block, 1, GX_BLOCK_SIZE));
    switch (inputIndex) {
    case 1: d->minimum = value; break;
    case 2: d->maximum = value; break;
    case 3: d->actual = value; break;
    default: break;
    }
    if (inputIndex != deciding)
        return 0;
    FillBlock(block, d->minimum <= d->actual && d->actual <= d->maximum ? GX_VALUE_MAX : 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
