// MiniSpectrum: a small spectrum graph on the module's panel, eight positions
// per column, with one red marker line. It repaints only when the picture
// changes.
#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "smallbars.h"

namespace {

constexpr gx::SpectrumScale kScale{8, 0, 80};

} // namespace

namespace {

class TMiniSpectrum final : public TDetails {
public:
    explicit TMiniSpectrum(void *hostWindow) : TDetails(hostWindow, "           Spectrum")
    {
        R().Width = 133;
        R().MinHeight = 99;
        R().TitleTop = 8;
        R().InputCount = 2;
        R().InputNames = "Spectrum|Marker value";
        view.Place(hostWindow, {2, 32, kSmallbarsWidth, kSmallbarsHeight},
                   [this](QPainter &p, const QWidget &box, const QRect &) { gx::PaintSpectrum(p, box, picture); });
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (!gx::PortWired(call.inputConnections, 2))
            marker = 0;
        if (call.input == 1)
            spectrum = *call.block;
        else if (call.input == 2)
            marker = gx::BlockMean(call.block);
        if (gx::DrawSpectrum(picture, spectrum, kScale, &marker, 1))
            view.Changed();
        return false;
    }
};

} // namespace

GX_MODULE(TMiniSpectrum, "OMiniSpectrum|Visual")
