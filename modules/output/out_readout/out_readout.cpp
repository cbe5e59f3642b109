// Display: the value as a number (a tenth of the mean) on the module's panel.
// The text is rebuilt only when the mean changes.
#include "block_mean.h"
#include "gx_common.h"
#include "readout.h"
#include "visual_levels.h"

namespace {

class TDisplay final : public TDetails {
public:
    explicit TDisplay(void *hostWindow) : TDetails(hostWindow, "     Display")
    {
        R().Width = 96;
        R().MinHeight = 73;
        R().TitleTop = 8;
        R().InputCount = 1;
        R().InputNames = "Value";
        CreateReadoutView(this, hostWindow);
    }

    ~TDisplay() override { FreeReadoutView(this); }

    bool Action(const gx::TActionCall &call) override
    {
        const uint16_t mean = gx::BlockMean(call.block);
        if (mean != shown) {
            shown = mean;
            char text[8];
            gx::DisplayText(mean, text, sizeof text);
            SetReadoutText(this, text);
        }
        return false;
    }
};

} // namespace

GX_MODULE(TDisplay, "ODisplay|Visual")
