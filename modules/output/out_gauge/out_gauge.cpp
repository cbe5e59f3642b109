// Meter: a vertical level bar on the module's panel. It repaints only when the
// number of green rows changes.
#include "block_mean.h"
#include "gauge.h"
#include "gx_common.h"
#include "visual_levels.h"

namespace {

class TMeter final : public TDetails {
public:
    explicit TMeter(void *hostWindow) : TDetails(hostWindow, "Level")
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

    bool Action(const gx::TActionCall &call) override
    {
        level = gx::BlockMean(call.block);
        view.Follow(barRows, gx::BarRows(level, kGaugeRows));
        return false;
    }
};

} // namespace

GX_MODULE(TMeter, "OMeter|Visual")
