// Zoom: scales every position of "Value 1" and "Value 2" about the middle of the
// range (2560) by the zoom factor (5119 = slightly under 1) and moves that middle
// to the centre level of its channel (centre X for value 1, centre Y for value 2).
#include <algorithm>

#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kFactor = 1, kValue1 = 2, kValue2 = 3, kCentreX = 4, kCentreY = 5;
constexpr uint16_t kMiddle = 2559; // a centre input without a wire
constexpr int64_t kScale = 5120;

struct TDetails {
    uint16_t zoom = GX_VALUE_MAX;
    uint16_t centreX = kMiddle;
    uint16_t centreY = kMiddle;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// trunc(zoom / 5120 * (v + 1 - 2560) + centre - 1) in exact whole numbers
// (division truncates towards zero), held to the value range.
uint16_t Zoomed(uint16_t v, uint16_t zoom, uint16_t centre)
{
    const int64_t scaled = int64_t{zoom} * (int64_t{v} + 1 - 2560) + (int64_t{centre} - 1) * kScale;
    return static_cast<uint16_t>(std::clamp<int64_t>(scaled / kScale, 0, GX_VALUE_MAX));
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PZoom|Value Processing", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Zoom");
    r->InputCount = 5;
    r->OutputCount = 2;
    r->InputNames = "Zoom factor|Value 1|Value 2|Zoomed center X|Zoomed center Y";
    r->OutputNames = gx::NumberedNames("Zoomed value ", 1, 2);
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex,
                         const char *inputConnections, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (!gx::PortWired(inputConnections, kFactor))
        d->zoom = GX_VALUE_MAX;
    if (!gx::PortWired(inputConnections, kCentreX))
        d->centreX = kMiddle;
    if (!gx::PortWired(inputConnections, kCentreY))
        d->centreY = kMiddle;
    switch (inputIndex) {
    case kFactor:
        d->zoom = gx::BlockMean(block);
        return 0;
    case kCentreX:
        d->centreX = gx::BlockMean(block);
        return 0;
    case kCentreY:
        d->centreY = gx::BlockMean(block);
        return 0;
    case kValue1:
    case kValue2:
        break;
    default:
        return 0;
    }
    if (outputIndex != inputIndex - 1)
        return 0;
    const uint16_t centre = inputIndex == kValue1 ? d->centreX : d->centreY;
    for (uint16_t &v : block->Values)
        v = Zoomed(v, d->zoom, centre);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
