// RGBLight: one lamp whose red, green and blue come from three inputs. It
// repaints only when the colour changes.
#include "block_mean.h"
#include "glowlamp.h"
#include "gx_common.h"
#include "visual_levels.h"

namespace {

class TRgbLight final : public TDetails {
public:
    explicit TRgbLight(void *hostWindow) : TDetails(hostWindow, "")
    {
        R().MinHeight = 98;
        R().TitleTop = 34;
        R().InputCount = 3;
        R().InputNames = "Red value|Green value|Blue value";
        // The panel shows round the circle: the box is not opaque.
        view.Place(hostWindow, {13, 34, 56, 56}, [this](QPainter &p, const QWidget &, const QRect &) {
            PaintGlowlamp(p, colour);
        }, false);
    }

    bool Action(const gx::TActionCall &call) override
    {
        view.Follow(colour, gx::LampColour(colour, call.input - 1, gx::BlockMean(call.block), call.inputConnections, 1));
        return false;
    }
};

} // namespace

GX_MODULE(TRgbLight, "ORGBLight|Visual")
