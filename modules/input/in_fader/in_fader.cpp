// Level: a vertical slider on the module's panel; its value leaves on the one
// output every pass. Recalled scenes glide the slider over their fade time.
#include <string>

#include "fader.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "panelinput_fields.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

void SetValue(TDetails *d, uint16_t value)
{
    d->value = value;
    ShowLevelValue(d);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("ILevel|Controls", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Level");
    r->Width = 48;
    r->MinHeight = 168;
    r->OutputsTop = 144;
    r->OutputCount = 1;
    r->OutputNames = "Level value";
    auto *d = new TDetails;
    r->Data = d;
    r->Services = &d->services;
    CreateLevelPanel(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    FreeLevelPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (!d->services.Present && !d->markerHidden) {
        d->markerHidden = true;
        ShowLevelOverride(d);
    }
    if (d->fade.time != 0 && gx::StepFade(d->fade, d->value, d->manualOverride, ClockMs()))
        ShowLevelValue(d);
    FillBlock(block, d->value);
    return 1;
}

GX_EXPORT void show(TModuleRecord *, void *) {}

GX_EXPORT void hide(TModuleRecord *) {}

// value "," override
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    TDetails *d = Details(r);
    std::string list = settingsText;
    SetValue(d, gx::ToValue(gx::NextNumber(list)));
    d->manualOverride = gx::NextFlag(list);
    ShowLevelOverride(d);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    return CopyText(gx::Decimal(d->value) + "," + BoolText(d->manualOverride), buffer, maxLen);
}

// The scene's value up to the first "|"; it must be a decimal number.
GX_EXPORT void openscene(TModuleRecord *r, const char *sceneText, int32_t fadeMs, int32_t)
{
    TDetails *d = Details(r);
    if (d->manualOverride || !sceneText)
        return;
    std::string list = sceneText;
    const std::string field = NextItem(list, '|');
    int32_t n = 0;
    if (!ParseDecimal(field, n)) {
        ReportConversionError(field);
        return;
    }
    const uint16_t target = gx::ToValue(n);
    if (gx::BeginFade(d->fade, d->value, target, fadeMs, ClockMs()))
        SetValue(d, target);
}

GX_EXPORT int32_t savescene(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->value), buffer, maxLen);
}

} // extern "C"
