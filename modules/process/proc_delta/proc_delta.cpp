// Differentiate: each position becomes the sum of its rises over the last
// `depth` passes (falls count as nothing), at most full scale.
#include <algorithm>
#include <cstring>
#include <string>

#include "delta.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

void SetDepth(TDetails *d, int32_t depth)
{
    d->depth = std::clamp(depth, kMinDepth, kMaxDepth);
    d->history.assign(static_cast<size_t>(d->depth), TValueBlock{});
    d->oldest = 0;
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PDifferentiate|Spectrum Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Differentiate");
    r->HasSettings = 1;
    r->InputCount = 1;
    r->OutputCount = 1;
    r->InputNames = "Spectrum";
    r->OutputNames = "Differentiated spectrum";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideDifferentiatePanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    const int depth = d->depth;
    uint16_t *rises = d->rises.Values;
    std::fill(rises, rises + GX_BLOCK_SIZE, uint16_t{0});
    // From the arriving block back through the history, newest first: each step
    // adds the rise from the older block to the newer one. Rises are never
    // negative, so the sum may stop at full scale on the way; kept in 16 bits
    // (both terms at most full scale), the loop runs on whole vectors.
    const uint16_t *newer = block->Values;
    for (int step = 1; step <= depth; ++step) {
        const uint16_t *older = d->history[static_cast<size_t>((d->oldest + depth - step) % depth)].Values;
        for (int j = 0; j < GX_BLOCK_SIZE; ++j) {
            const uint16_t rise = newer[j] > older[j] ? uint16_t(newer[j] - older[j]) : uint16_t(0);
            const auto sum = static_cast<uint16_t>(rises[j] + std::min<uint16_t>(rise, GX_VALUE_MAX));
            rises[j] = std::min<uint16_t>(sum, GX_VALUE_MAX);
        }
        newer = older;
    }
    // The arriving block takes the oldest one's place and becomes the newest.
    std::memcpy(&d->history[static_cast<size_t>(d->oldest)], block, sizeof(TValueBlock));
    d->oldest = (d->oldest + 1) % depth;
    std::memcpy(block, &d->rises, sizeof(TValueBlock));
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowDifferentiatePanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideDifferentiatePanel(Details(r));
}

// The first field is the depth: 1 when empty or not a number, brought into
// 1..20 otherwise. The history starts cleared.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    std::string list = settingsText ? settingsText : "";
    int32_t depth = 1;
    if (!ParseDecimal(NextItem(list, ','), depth))
        depth = 1;
    SetDepth(Details(r), depth);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->depth), buffer, maxLen);
}

} // extern "C"
