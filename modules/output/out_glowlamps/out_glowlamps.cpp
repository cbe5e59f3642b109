// MultiRGBLight: eight lamps, each with red, green and blue inputs (input k
// drives lamp (k - 1) / 3, component (k - 1) % 3). A lamp whose colour changes
// is repainted alone.
#include <string>

#include "block_mean.h"
#include "glowlamps.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "visual_levels.h"

namespace {

std::string LampInputNames()
{
    std::string list;
    static const char *const components[] = {" red value|", " green value|", " blue value|"};
    for (int lamp = 1; lamp <= kLampCount; ++lamp)
        for (const char *component : components)
            list += "Light " + gx::Decimal(lamp) + component;
    return list;
}

} // namespace

namespace {

class TMultiRgbLight final : public TDetails {
public:
    explicit TMultiRgbLight(void *hostWindow) : TDetails(hostWindow, "")
    {
        R().MinHeight = 98;
        R().TitleTop = 34;
        R().InputCount = 3 * kLampCount;
        SetInputNames(LampInputNames());
        // The panel shows round the circles: the box is not opaque.
        view.Place(hostWindow, {13, 34, 560, kLampSize}, [this](QPainter &p, const QWidget &, const QRect &dirty) {
            PaintGlowlamps(p, dirty, *this);
        }, false);
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input < 1 || call.input > 3 * kLampCount)
            return false;
        const int lamp = (call.input - 1) / 3;
        uint32_t &current = colours[static_cast<std::size_t>(lamp)];
        const uint32_t colour =
            gx::LampColour(current, (call.input - 1) % 3, gx::BlockMean(call.block), call.inputConnections, 3 * lamp + 1);
        if (colour != current) {
            current = colour;
            view.Changed(LampPlace(lamp));
        }
        return false;
    }
};

} // namespace

GX_MODULE(TMultiRgbLight, "OMultiRGBLight|Visual")
