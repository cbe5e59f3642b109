// ScreenStick: a two-axis pad in the settings panel; x and y leave on two
// outputs. A recalled scene fades each axis on its own.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "padarea.h"
#include "panelinput_fields.h"

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "ScreenStick"), manualOverride(hostWindow, 50)
{
    R().HasSettings = 1;
    R().OutputCount = 2;
    R().OutputNames = "X axis value|Y axis value";
    OfferServices();
}

bool TDetails::Action(const gx::TActionCall &call)
{
    manualOverride.FollowScenes(ServicesPresent());
    if (call.output != 1 && call.output != 2) {
        FillBlock(call.block, 0);
        return true;
    }
    uint16_t &axis = call.output == 1 ? x : y;
    gx::SceneFade &axisFade = fade[call.output - 1];
    if (axisFade.time != 0 && gx::StepFade(axisFade, axis, manualOverride.On(), ClockMs()))
        RedrawPad(this);
    FillBlock(call.block, axis);
    return true;
}

void TDetails::Show(void *parentWindow)
{
    ShowStickSettings(this, parentWindow);
}

void TDetails::Hide()
{
    HideStickSettings(this);
}

// x "," y "," override
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    x = gx::ToValue(gx::NextNumber(list));
    y = gx::ToValue(gx::NextNumber(list));
    RedrawPad(this);
    manualOverride.Set(gx::NextFlag(list));
}

std::string TDetails::Save()
{
    return gx::Decimal(x) + "," + gx::Decimal(y) + "," + BoolText(manualOverride.On());
}

// x "," y
void TDetails::OpenScene(const char *sceneText, int32_t fadeMs)
{
    if (manualOverride.On())
        return;
    std::string list = sceneText;
    const uint16_t sceneX = gx::ToValue(gx::NextNumber(list));
    const uint16_t sceneY = gx::ToValue(gx::NextNumber(list));
    const uint64_t now = ClockMs();
    gx::BeginFade(fade[0], x, sceneX, fadeMs, now);
    if (gx::BeginFade(fade[1], y, sceneY, fadeMs, now)) {
        x = sceneX;
        y = sceneY;
        RedrawPad(this);
    }
}

std::string TDetails::SaveScene()
{
    return gx::Decimal(x) + "," + gx::Decimal(y);
}

GX_MODULE(TDetails, "IScreenStick|Controls")
GX_MODULE_SCENES(TDetails)
GX_MODULE_FINISH(gx::NothingToFinish)
