// Level: a vertical slider on the module's panel; its value leaves on the one
// output every pass. Recalled scenes glide the slider over their fade time.
#include <string>

#include "fader.h"
#include "gx_common.h"
#include "gx_module_support.h"
#include "manual_override.h"
#include "panelinput_fields.h"

namespace {

class TLevel final : public TDetails {
public:
    explicit TLevel(void *hostWindow) : TDetails(hostWindow, "Level"), manualOverride(hostWindow, 162)
    {
        R().Width = 48;
        R().MinHeight = 168;
        R().OutputsTop = 144;
        R().OutputCount = 1;
        R().OutputNames = "Level value";
        OfferServices();
        CreateLevelPanel(this, hostWindow);
    }

    ~TLevel() override { FreeLevelPanel(this); }

    bool Action(const gx::TActionCall &call) override
    {
        manualOverride.FollowScenes(ServicesPresent());
        if (fade.time != 0 && gx::StepFade(fade, value, manualOverride.On(), ClockMs()))
            ShowLevelValue(this);
        FillBlock(call.block, value);
        return true;
    }

    // value "," override
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        value = gx::ToValue(gx::NextNumber(list));
        ShowLevelValue(this);
        manualOverride.Set(gx::NextFlag(list));
    }

    std::string Save() override { return gx::Decimal(value) + "," + BoolText(manualOverride.On()); }

    // The scene's value up to the first "|"; it must be a decimal number.
    void OpenScene(const char *sceneText, int32_t fadeMs) override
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

    std::string SaveScene() override { return gx::Decimal(value); }

    // The new value (0 to 5119) as a decimal; a hand on the fader ends a fade.
    void RemoteCommand(const std::string &command) override
    {
        int32_t n = 0;
        if (!ParseDecimal(command, n))
            return;
        fade = {};
        value = gx::ToValue(n);
        ShowLevelValue(this);
    }
    std::string RemoteState() override { return gx::Decimal(value); }

private:
    gx::TManualOverride manualOverride; // scenes leave the module alone
};

} // namespace

GX_MODULE(TLevel, "ILevel|Controls")
GX_MODULE_SCENES(TLevel)
GX_MODULE_REMOTE(TLevel)
