// Spectrum: a spectrum graph with three marker lines, drawn in the settings
// panel while it is shown. The view mode (whole, left or right part) is its
// one setting.
#include <string>

#include "bars.h"
#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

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

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("OSpectrum|Visual", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Spectrum");
    r->HasSettings = 1;
    r->InputCount = 4;
    r->InputNames = "Spectrum|Red marker value|Blue marker value|Yellow marker value";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideBarsPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    for (int k = 0; k < kBarsMarkers; ++k)
        if (!gx::PortWired(inputConnections, k + 2))
            d->markers[static_cast<std::size_t>(k)] = 0;
    if (inputIndex == 1)
        d->spectrum = *block;
    else if (inputIndex >= 2 && inputIndex <= 1 + kBarsMarkers)
        d->markers[static_cast<std::size_t>(inputIndex - 2)] = gx::BlockMean(block);
    if (BarsPanelShown(d) && gx::DrawSpectrum(d->picture, d->spectrum, Scale(d->mode), d->markers.data(), kBarsMarkers))
        RepaintBarsPanel(d);
    return 0;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowBarsPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideBarsPanel(Details(r));
}

// The first character of the text up to the first ",": "l" the left part, "r"
// the right part, anything else the whole spectrum.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    std::string list = settingsText ? settingsText : "";
    const std::string field = NextItem(list, ',');
    const char first = field.empty() ? '\0' : field[0];
    TDetails *d = Details(r);
    d->mode = first == 'l' ? bmLeft : first == 'r' ? bmRight : bmWhole;
    SyncBarsButtons(d);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const uint8_t mode = Details(r)->mode;
    return CopyText(mode == bmLeft ? "l" : mode == bmRight ? "r" : "", buffer, maxLen);
}

} // extern "C"
