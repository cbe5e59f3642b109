// MiniSpectrum: a small spectrum graph on the module's panel, eight positions
// per column, with one red marker line. It repaints only when the picture
// changes.
#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "smallbars.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

constexpr gx::SpectrumScale kScale{8, 0, 80};

} // namespace

GX_NO_SETTINGS_EXPORTS()

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("OMiniSpectrum|Visual", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "           Spectrum");
    r->Width = 133;
    r->MinHeight = 99;
    r->TitleTop = 8;
    r->InputCount = 2;
    r->InputNames = "Spectrum|Marker value";
    auto *d = new TDetails;
    r->Data = d;
    CreateSmallbarsView(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    FreeSmallbarsView(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (!gx::PortWired(inputConnections, 2))
        d->marker = 0;
    if (inputIndex == 1)
        d->spectrum = *block;
    else if (inputIndex == 2)
        d->marker = gx::BlockMean(block);
    if (gx::DrawSpectrum(d->picture, d->spectrum, kScale, &d->marker, 1))
        RepaintSmallbarsView(d);
    return 0;
}

} // extern "C"
