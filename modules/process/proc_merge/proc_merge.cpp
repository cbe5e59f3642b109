// Mixer: the mean of two spectra per position, sent when the highest wired
// input has delivered its block; an unwired input counts as absent.
#include <cstring>

#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kInputs = 2;

struct TDetails {
    TValueBlock stored[kInputs] = {};
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// round(sum / 2) with ties to even.
uint16_t HalfToEven(uint32_t sum)
{
    const uint32_t half = sum >> 1;
    return static_cast<uint16_t>(half + (sum & half & 1u));
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PMixer|Spectrum Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Mixer");
    r->InputCount = kInputs;
    r->OutputCount = 1;
    r->InputNames = gx::NumberedNames("Spectrum ", 1, kInputs);
    r->OutputNames = "Mixed spectrum";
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
    TDetails *d = Details(r);
    if (inputIndex >= 1 && inputIndex <= kInputs)
        std::memcpy(&d->stored[inputIndex - 1], block, sizeof(TValueBlock));
    int wired = 0;
    int lastWired = 1;
    for (int k = 1; k <= kInputs; ++k) {
        if (gx::PortWired(inputConnections, k)) {
            ++wired;
            lastWired = k;
        } else {
            std::memset(&d->stored[k - 1], 0, sizeof(TValueBlock));
        }
    }
    if (inputIndex != lastWired)
        return 0;
    const uint16_t *a = d->stored[0].Values;
    const uint16_t *b = d->stored[1].Values;
    uint16_t *out = block->Values;
    if (wired == 2) {
        for (int j = 0; j < GX_BLOCK_SIZE; ++j)
            out[j] = HalfToEven(uint32_t(a[j]) + uint32_t(b[j]));
    } else if (wired == 1) {
        for (int j = 0; j < GX_BLOCK_SIZE; ++j)
            out[j] = static_cast<uint16_t>(a[j] + b[j]); // the unwired one holds zeros
    } else {
        FillBlock(block, 0);
    }
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
