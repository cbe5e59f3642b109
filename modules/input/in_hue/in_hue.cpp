// Color: a colour field on the module's panel; its red, green and blue parts
// leave on three outputs as byte x 20. A recalled scene fades each channel on
// its own, each when its output is computed.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "hue.h"
#include "panelinput_fields.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

void SetColour(TDetails *d, uint32_t colour)
{
    d->colour = colour & 0xFFFFFFu;
    ShowColour(d);
}

// A stored colour as a decimal integer; only its three low bytes count.
uint32_t NextColour(std::string &list)
{
    return static_cast<uint32_t>(gx::NextNumber(list)) & 0xFFFFFFu;
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("IColor|Controls", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Color");
    r->MinHeight = 80;
    r->OutputsTop = 56;
    r->OutputCount = 3;
    r->OutputNames = "Red value|Green value|Blue value";
    auto *d = new TDetails;
    r->Data = d;
    r->Services = &d->services;
    CreateColorPanel(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    FreeColorPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    TDetails *d = Details(r);
    if (!d->services.Present && !d->markerHidden) {
        d->markerHidden = true;
        ShowColorOverride(d);
    }
    if (outputIndex < 1 || outputIndex > 3) {
        FillBlock(block, 0);
        return 1;
    }
    gx::SceneFade &fade = d->fade[outputIndex - 1];
    uint16_t value = ChannelValue(d->colour, outputIndex);
    if (fade.time != 0 && gx::StepFade(fade, value, d->manualOverride, ClockMs(), 20))
        SetColour(d, WithChannel(d->colour, outputIndex, value));
    FillBlock(block, value);
    return 1;
}

GX_EXPORT void show(TModuleRecord *, void *) {}

GX_EXPORT void hide(TModuleRecord *) {}

// The colour; the override is not kept.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    std::string list = settingsText;
    SetColour(Details(r), NextColour(list));
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->colour), buffer, maxLen);
}

GX_EXPORT void openscene(TModuleRecord *r, const char *sceneText, int32_t fadeMs, int32_t)
{
    TDetails *d = Details(r);
    if (d->manualOverride || !sceneText)
        return;
    std::string list = sceneText;
    const uint32_t scene = NextColour(list);
    const uint64_t now = ClockMs();
    bool atOnce = false;
    for (int c = 1; c <= 3; ++c)
        atOnce = gx::BeginFade(d->fade[c - 1], ChannelValue(d->colour, c), ChannelValue(scene, c), fadeMs, now);
    if (atOnce)
        SetColour(d, scene);
}

GX_EXPORT int32_t savescene(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->colour), buffer, maxLen);
}

GX_EXPORT void finish(void) {}

} // extern "C"
