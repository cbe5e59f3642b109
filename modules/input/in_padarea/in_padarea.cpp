// ScreenStick: a two-axis pad in the settings panel; x and y leave on two
// outputs. A recalled scene fades each axis on its own.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "padarea.h"
#include "panelinput_fields.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("IScreenStick|Controls", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "ScreenStick");
    r->HasSettings = 1;
    r->OutputCount = 2;
    r->OutputNames = "X axis value|Y axis value";
    auto *d = new TDetails;
    r->Data = d;
    r->Services = &d->services;
    CreateStickMarker(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideStickSettings(Details(r));
    FreeStickMarker(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t outputIndex, const char *, const char *,
                         TValueBlock *block)
{
    TDetails *d = Details(r);
    if (!d->services.Present && !d->markerHidden) {
        d->markerHidden = true;
        ShowStickOverride(d);
    }
    if (outputIndex != 1 && outputIndex != 2) {
        FillBlock(block, 0);
        return 1;
    }
    uint16_t &axis = outputIndex == 1 ? d->x : d->y;
    gx::SceneFade &fade = d->fade[outputIndex - 1];
    if (fade.time != 0 && gx::StepFade(fade, axis, d->manualOverride, ClockMs()))
        RedrawPad(d);
    FillBlock(block, axis);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowStickSettings(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideStickSettings(Details(r));
}

// x "," y "," override
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    TDetails *d = Details(r);
    std::string list = settingsText;
    d->x = gx::ToValue(gx::NextNumber(list));
    d->y = gx::ToValue(gx::NextNumber(list));
    RedrawPad(d);
    d->manualOverride = gx::NextFlag(list);
    ShowStickOverride(d);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    return CopyText(gx::Decimal(d->x) + "," + gx::Decimal(d->y) + "," + BoolText(d->manualOverride), buffer,
                    maxLen);
}

// x "," y
GX_EXPORT void openscene(TModuleRecord *r, const char *sceneText, int32_t fadeMs, int32_t)
{
    TDetails *d = Details(r);
    if (d->manualOverride || !sceneText)
        return;
    std::string list = sceneText;
    const uint16_t x = gx::ToValue(gx::NextNumber(list));
    const uint16_t y = gx::ToValue(gx::NextNumber(list));
    const uint64_t now = ClockMs();
    gx::BeginFade(d->fade[0], d->x, x, fadeMs, now);
    if (gx::BeginFade(d->fade[1], d->y, y, fadeMs, now)) {
        d->x = x;
        d->y = y;
        RedrawPad(d);
    }
}

GX_EXPORT int32_t savescene(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    return CopyText(gx::Decimal(d->x) + "," + gx::Decimal(d->y), buffer, maxLen);
}

GX_EXPORT void finish(void) {}

} // extern "C"
