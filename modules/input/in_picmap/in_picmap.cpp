// ImageMap: a picture in the settings panel with rectangular areas read from an
// area file; the value of the area clicked last leaves on the one output.
#include <algorithm>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "panelinput_fields.h"
#include "picmap.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

} // namespace

void ReloadAreas(TDetails *d)
{
    d->areas = ReadAreaFile(d->fileName);
}

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("IImageMap|Controls", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "ImageMap");
    r->HasSettings = 1;
    r->OutputCount = 1;
    r->OutputNames = "Selected value";
    auto *d = new TDetails;
    r->Data = d;
    r->Services = &d->services;
    CreateMapMarker(d, hostWindow);
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideMapSettings(Details(r));
    FreeMapMarker(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t, int32_t, const char *, const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (!d->services.Present && !d->markerHidden) {
        d->markerHidden = true;
        ShowMapOverride(d);
    }
    const Area *selected = SelectedArea(*d);
    FillBlock(block, selected ? gx::ToValue(selected->value) : 0);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowMapSettings(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideMapSettings(Details(r));
}

// file name "," index "," override; then the areas are read again.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    TDetails *d = Details(r);
    std::string list = settingsText;
    d->fileName = NextItem(list, ',');
    d->index = gx::NextNumber(list);
    d->manualOverride = gx::NextFlag(list);
    ShowMapOverride(d);
    ReloadAreas(d);
    RedrawMap(d, true);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    const TDetails *d = Details(r);
    return CopyText(d->fileName + "," + gx::Decimal(d->index) + "," + BoolText(d->manualOverride), buffer,
                    maxLen);
}

// The index; no fade.
GX_EXPORT void openscene(TModuleRecord *r, const char *sceneText, int32_t, int32_t)
{
    TDetails *d = Details(r);
    if (d->manualOverride || !sceneText)
        return;
    std::string list = sceneText;
    d->index = gx::NextNumber(list);
    RedrawMap(d, false);
}

GX_EXPORT int32_t savescene(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->index), buffer, maxLen);
}

GX_EXPORT void finish(void) {}

} // extern "C"
