// Spectrum: a spectrum graph with three marker lines, drawn in the settings
// panel while it is shown. The view mode (whole, left or right part) is its
// one setting.
#include <string>

#include "bars.h"
#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

// Whole: two positions per column over the left 512 columns; a part: one per
// column, the right part ending at position 1024.
gx::SpectrumScale Scale(uint8_t mode)
{
    const int perColumn = mode == bmWhole ? (GX_BLOCK_SIZE + kBarsWidth - 1) / kBarsWidth : 1;
    const int offset = mode == bmRight ? GX_BLOCK_SIZE - kBarsWidth : 0;
    const int divisor = (5120 + kBarsHeight - 1) / kBarsHeight;
    return {perColumn, offset, divisor};
}

} // namespace

namespace {

class TSpectrum final : public TDetails {
public:
    explicit TSpectrum(void *hostWindow) : TDetails(hostWindow, "Spectrum")
    {
        R().HasSettings = 1;
        R().InputCount = 4;
        R().InputNames = "Spectrum|Red marker value|Blue marker value|Yellow marker value";
    }

    bool Action(const gx::TActionCall &call) override
    {
        for (int k = 0; k < kBarsMarkers; ++k)
            if (!gx::PortWired(call.inputConnections, k + 2))
                markers[static_cast<std::size_t>(k)] = 0;
        if (call.input == 1)
            spectrum = *call.block;
        else if (call.input >= 2 && call.input <= 1 + kBarsMarkers)
            markers[static_cast<std::size_t>(call.input - 2)] = gx::BlockMean(call.block);
        if (graph.Placed() && gx::DrawSpectrum(picture, spectrum, Scale(mode), markers.data(), kBarsMarkers))
            graph.Changed();
        return false;
    }

    void Show(void *parentWindow) override { ShowBarsPanel(this, parentWindow); }

    void Hide() override { HideBarsPanel(this); }

    // The first character of the text up to the first ",": "l" the left part, "r"
    // the right part, anything else the whole spectrum.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        const std::string field = NextItem(list, ',');
        const char first = field.empty() ? '\0' : field[0];
        mode = first == 'l' ? bmLeft : first == 'r' ? bmRight : bmWhole;
        SyncBarsButtons(this);
    }

    std::string Save() override { return mode == bmLeft ? "l" : mode == bmRight ? "r" : ""; }
};

} // namespace

GX_MODULE(TSpectrum, "OSpectrum|Visual")
