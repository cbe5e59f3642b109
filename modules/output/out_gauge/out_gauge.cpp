// Meter: a vertical level bar on the module's panel. It repaints only when the
// number of green rows changes.
#include "block_mean.h"
#include "gauge.h"
#include "gx_common.h"
#include "visual_levels.h"

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "Level")
{
    R().Width = 48;
    R().MinHeight = 168;
    R().TitleTop = 144;
    R().InputCount = 1;
    R().InputNames = "Meter value";
    view.Place(hostWindow, {16, 32, 16, kGaugeRows}, [this](QPainter &p, const QWidget &box, const QRect &) {
        PaintGauge(p, box, barRows);
    });
}

bool TDetails::Action(const gx::TActionCall &call)
{
    level = gx::BlockMean(call.block);
    view.Follow(barRows, gx::BarRows(level, kGaugeRows));
    return false;
}

GX_MODULE(TDetails, "OMeter|Visual")
