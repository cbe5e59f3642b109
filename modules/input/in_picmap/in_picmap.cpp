// ImageMap: a picture in the settings panel with rectangular areas read from an
// area file; the value of the area clicked last leaves on the one output.
#include <algorithm>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "panelinput_fields.h"
#include "picmap.h"

void ReloadAreas(TDetails *d)
{
    d->areas = ReadAreaFile(d->fileName);
}

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "ImageMap"), manualOverride(hostWindow, 50)
{
    R().HasSettings = 1;
    R().OutputCount = 1;
    R().OutputNames = "Selected value";
    OfferServices();
}

bool TDetails::Action(const gx::TActionCall &call)
{
    manualOverride.FollowScenes(ServicesPresent());
    const Area *selected = SelectedArea(*this);
    FillBlock(call.block, selected ? gx::ToValue(selected->value) : 0);
    return true;
}

void TDetails::Show(void *parentWindow)
{
    ShowMapSettings(this, parentWindow);
}

void TDetails::Hide()
{
    HideMapSettings(this);
}

// file name "," index "," override; then the areas are read again.
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    fileName = NextItem(list, ',');
    index = gx::NextNumber(list);
    manualOverride.Set(gx::NextFlag(list));
    ReloadAreas(this);
    RedrawMap(this, true);
}

std::string TDetails::Save()
{
    return fileName + "," + gx::Decimal(index) + "," + BoolText(manualOverride.On());
}

// The index; no fade.
void TDetails::OpenScene(const char *sceneText, int32_t)
{
    if (manualOverride.On())
        return;
    std::string list = sceneText;
    index = gx::NextNumber(list);
    RedrawMap(this, false);
}

std::string TDetails::SaveScene()
{
    return gx::Decimal(index);
}

GX_MODULE(TDetails, "IImageMap|Controls")
GX_MODULE_SCENES(TDetails)
GX_MODULE_FINISH(gx::NothingToFinish)
