// Level: a vertical slider on the module's panel; its value leaves on the one
// output every pass. Recalled scenes glide the slider over their fade time.
#include <string>

#include "fader.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "panelinput_fields.h"

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "Level"), manualOverride(hostWindow, 162)
{
    R().Width = 48;
    R().MinHeight = 168;
    R().OutputsTop = 144;
    R().OutputCount = 1;
    R().OutputNames = "Level value";
    OfferServices();
    CreateLevelPanel(this, hostWindow);
}

TDetails::~TDetails()
{
    FreeLevelPanel(this);
}

bool TDetails::Action(const gx::TActionCall &call)
{
    manualOverride.FollowScenes(ServicesPresent());
    if (fade.time != 0 && gx::StepFade(fade, value, manualOverride.On(), ClockMs()))
        ShowLevelValue(this);
    FillBlock(call.block, value);
    return true;
}

// value "," override
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    value = gx::ToValue(gx::NextNumber(list));
    ShowLevelValue(this);
    manualOverride.Set(gx::NextFlag(list));
}

std::string TDetails::Save()
{
    return gx::Decimal(value) + "," + BoolText(manualOverride.On());
}

// The scene's value up to the first "|"; it must be a decimal number.
void TDetails::OpenScene(const char *sceneText, int32_t fadeMs)
{
    if (manualOverride.On())
        return;
    std::string list = sceneText;
    const std::string field = NextItem(list, '|');
    int32_t n = 0;
    if (!ParseDecimal(field, n)) {
        ReportConversionError(field);
        return;
    }
    const uint16_t target = gx::ToValue(n);
    if (gx::BeginFade(fade, value, target, fadeMs, ClockMs())) {
        value = target;
        ShowLevelValue(this);
    }
}

std::string TDetails::SaveScene()
{
    return gx::Decimal(value);
}

GX_MODULE(TDetails, "ILevel|Controls")
GX_MODULE_SCENES(TDetails)
