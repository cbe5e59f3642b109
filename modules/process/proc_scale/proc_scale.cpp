// Zoom: scales every position of "Value 1" and "Value 2" about the middle of the
// range (2560) by the zoom factor (5119 = slightly under 1) and moves that middle
// to the centre level of its channel (centre X for value 1, centre Y for value 2).
#include <algorithm>

#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

constexpr int kFactor = 1, kValue1 = 2, kValue2 = 3, kCentreX = 4, kCentreY = 5;
constexpr uint16_t kMiddle = 2559; // a centre input without a wire
constexpr int64_t kScale = 5120;

// trunc(zoom / 5120 * (v + 1 - 2560) + centre - 1) in exact whole numbers
// (division truncates towards zero), held to the value range.
uint16_t Zoomed(uint16_t v, uint16_t zoom, uint16_t centre)
{
    const int64_t scaled = int64_t{zoom} * (int64_t{v} + 1 - 2560) + (int64_t{centre} - 1) * kScale;
    return static_cast<uint16_t>(std::clamp<int64_t>(scaled / kScale, 0, GX_VALUE_MAX));
}

class TZoom : public gx::TModuleBase {
public:
    explicit TZoom(void *hostWindow) : TModuleBase(hostWindow, "Zoom")
    {
        R().InputCount = 5;
        R().OutputCount = 2;
        R().InputNames = "Zoom factor|Value 1|Value 2|Zoomed center X|Zoomed center Y";
        SetOutputNames(gx::NumberedText("Zoomed value ", 1, 2));
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (!gx::PortWired(call.inputConnections, kFactor))
            zoom_ = GX_VALUE_MAX;
        if (!gx::PortWired(call.inputConnections, kCentreX))
            centreX_ = kMiddle;
        if (!gx::PortWired(call.inputConnections, kCentreY))
            centreY_ = kMiddle;
        switch (call.input) {
        case kFactor:
            zoom_ = gx::BlockMean(call.block);
            return false;
        case kCentreX:
            centreX_ = gx::BlockMean(call.block);
            return false;
        case kCentreY:
            centreY_ = gx::BlockMean(call.block);
            return false;
        case kValue1:
        case kValue2:
            break;
        default:
            return false;
        }
        if (call.output != call.input - 1)
            return false;
        const uint16_t centre = call.input == kValue1 ? centreX_ : centreY_;
        for (uint16_t &v : call.block->Values)
            v = Zoomed(v, zoom_, centre);
        return true;
    }

private:
    uint16_t zoom_ = GX_VALUE_MAX;
    uint16_t centreX_ = kMiddle;
    uint16_t centreY_ = kMiddle;
};

} // namespace

GX_MODULE(TZoom, "PZoom|Value Processing")
