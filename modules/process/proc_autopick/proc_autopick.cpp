// AutoSelect: four pairs of spectrum inputs; the pair whose input changed last
// by at least the trigger difference goes through, "a" on output 1, "b" on 2.
#include <algorithm>
#include <cstring>
#include <string>

#include "autopick.h"
#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// Whether some position differs from the stored block by at least the limit.
// The largest difference over the whole block, without stopping early, lets
// the loop run on whole vectors.
bool ChangedBy(const TValueBlock &block, const TValueBlock &stored, int64_t limit)
{
    uint16_t largest = 0;
    for (int j = 0; j < GX_BLOCK_SIZE; ++j) {
        const uint16_t a = block.Values[j];
        const uint16_t b = stored.Values[j];
        largest = std::max(largest, static_cast<uint16_t>(a > b ? a - b : b - a));
    }
    return largest >= limit;
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PAutoSelect|Spectrum Flow", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "AutoSelect");
    r->HasSettings = 1;
    r->InputCount = kAutoSelectInputs;
    r->OutputCount = 2;
    std::string inputs;
    for (int p = 1; p <= kPairs; ++p)
        inputs += "Spectrum " + gx::Decimal(p) + "a|Spectrum " + gx::Decimal(p) + "b|";
    r->InputNames = strdup(inputs.c_str());
    r->OutputNames = "Selected spectrum a|Selected spectrum b";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideAutoSelectPanel(Details(r));
    delete Details(r);
    gx::FreeText(r->InputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    TDetails *d = Details(r);
    if (inputIndex < 1 || inputIndex > kAutoSelectInputs)
        return 0;
    // A slow drift is measured against the last block that counted, not the last one.
    TValueBlock &stored = d->stored[inputIndex - 1];
    if (ChangedBy(*block, stored, int64_t{10} * d->triggerDifference)) {
        d->selectedPair = (inputIndex + 1) / 2;
        std::memcpy(&stored, block, sizeof stored);
    }
    const int pair = (inputIndex + 1) / 2;
    const int side = inputIndex % 2 == 1 ? 1 : 2; // "a" inputs go out on 1, "b" on 2
    return pair == d->selectedPair && outputIndex == side;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowAutoSelectPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideAutoSelectPanel(Details(r));
}

// "pair,difference": a field that is not a decimal number (an empty one too) is
// reported and keeps its setting.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    TDetails *d = Details(r);
    std::string list = settingsText ? settingsText : "";
    gx::ReadDecimalField(NextItem(list, ','), d->selectedPair);
    gx::ReadDecimalField(NextItem(list, ','), d->triggerDifference);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    return CopyText(gx::Decimal(d->selectedPair) + "," + gx::Decimal(d->triggerDifference), buffer, maxLen);
}

} // extern "C"
