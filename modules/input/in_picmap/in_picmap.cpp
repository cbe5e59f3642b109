// ImageMap: a picture in the settings panel with rectangular areas read from an
// area file; the value of the area clicked last leaves on the one output.
#include <algorithm>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "manual_override.h"
#include "panelinput_fields.h"
#include "picmap.h"

void ReloadAreas(TDetails *d)
{
    d->areas = ReadAreaFile(d->fileName);
}

namespace {

class TImageMap final : public TDetails {
public:
    explicit TImageMap(void *hostWindow) : TDetails(hostWindow, "ImageMap"), manualOverride(hostWindow, 50)
    {
        R().HasSettings = 1;
        R().OutputCount = 1;
        R().OutputNames = "Selected value";
        OfferServices();
    }

    bool Action(const gx::TActionCall &call) override
    {
        manualOverride.FollowScenes(ServicesPresent());
        const Area *selected = SelectedArea(*this);
        FillBlock(call.block, selected ? gx::ToValue(selected->value) : 0);
        return true;
    }

    void Show(void *parentWindow) override { ShowMapSettings(this, parentWindow); }

    void Hide() override { HideMapSettings(this); }

    // file name "," index "," override; then the areas are read again.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        fileName = NextItem(list, ',');
        index = gx::NextNumber(list);
        manualOverride.Set(gx::NextFlag(list));
        ReloadAreas(this);
        RedrawMap(this, true);
    }

    std::string Save() override
    {
        return fileName + "," + gx::Decimal(index) + "," + BoolText(manualOverride.On());
    }

    // The index; no fade.
    void OpenScene(const char *sceneText, int32_t) override
    {
        if (manualOverride.On())
            return;
        std::string list = sceneText;
        index = gx::NextNumber(list);
        RedrawMap(this, false);
    }

    std::string SaveScene() override { return gx::Decimal(index); }

private:
    gx::TManualOverride manualOverride; // scenes leave the module alone
};

} // namespace

GX_MODULE(TImageMap, "IImageMap|Controls")
GX_MODULE_SCENES(TImageMap)
GX_MODULE_FINISH(gx::NothingToFinish)
