// ScreenStick: a two-axis pad in the settings panel; x and y leave on two
// outputs. A recalled scene fades each axis on its own.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "manual_override.h"
#include "padarea.h"
#include "panelinput_fields.h"

namespace {

// x, y and the two fades are the whole state. Action() advances a fade only when the output of its
// axis is asked for, while settings, scenes and remote commands write the same values from
// outside.
class TScreenStick final : public TDetails {
public:
    explicit TScreenStick(void *hostWindow) : TDetails(hostWindow, "ScreenStick"), manualOverride(hostWindow, 50)
    {
        R().HasSettings = 1;
        R().OutputCount = 2;
        R().OutputNames = "X axis value|Y axis value";
        OfferServices();
    }

    bool Action(const gx::TActionCall &call) override
    {
        manualOverride.FollowScenes(ServicesPresent());
        // Any other output number gets a block of zeros; going on would index fade outside its two
        // entries.
        if (call.output != 1 && call.output != 2) {
            FillBlock(call.block, 0);
            return true;
        }
        // A reference, so that a fade step changes the stored x or y and the pad, the saved text
        // and the output agree.
        uint16_t &axis = call.output == 1 ? x : y;
        gx::SceneFade &axisFade = fade[call.output - 1];
        // A time of 0 marks an axis with no fade running, which saves the clock reading and the
        // step.
        if (axisFade.time != 0 && gx::StepFade(axisFade, axis, manualOverride.On(), ClockMs()))
            RedrawPad(this);
        FillBlock(call.block, axis);
        return true;
    }

    void Show(void *parentWindow) override { ShowStickSettings(this, parentWindow); }

    void Hide() override { HideStickSettings(this); }

    // x "," y "," override
    void Open(const char *settingsText) override
    {
        // Each Next call takes its item off the front of list, so the reads must keep the order
        // Save() writes.
        std::string list = settingsText;
        x = gx::ToValue(gx::NextNumber(list));
        y = gx::ToValue(gx::NextNumber(list));
        RedrawPad(this);
        manualOverride.Set(gx::NextFlag(list));
    }

    std::string Save() override
    {
        return gx::Decimal(x) + "," + gx::Decimal(y) + "," + BoolText(manualOverride.On());
    }

    // x "," y
    void OpenScene(const char *sceneText, int32_t fadeMs) override
    {
        // With the override on, the scene is dropped whole: the values stay and no new fade
        // begins.
        if (manualOverride.On())
            return;
        std::string list = sceneText;
        const uint16_t sceneX = gx::ToValue(gx::NextNumber(list));
        const uint16_t sceneY = gx::ToValue(gx::NextNumber(list));
        // One clock reading for both axes, so their fades start at the same instant.
        const uint64_t now = ClockMs();
        gx::BeginFade(fade[0], x, sceneX, fadeMs, now);
        // The second call's answer decides for both axes: when true, the scene's values are taken
        // at once instead of being approached in steps.
        if (gx::BeginFade(fade[1], y, sceneY, fadeMs, now)) {
            x = sceneX;
            y = sceneY;
            RedrawPad(this);
        }
    }

    std::string SaveScene() override { return gx::Decimal(x) + "," + gx::Decimal(y); }

    // "x,y", each 0 to 5119.
    void RemoteCommand(const std::string &command) override
    {
        std::string list = command;
        int32_t nx = 0, ny = 0;
        // Both numbers are parsed before anything is changed, so "100,abc" leaves the pad and its
        // fades untouched.
        if (!ParseDecimal(NextItem(list, ','), nx) || !ParseDecimal(NextItem(list, ','), ny))
            return;
        // Ends running fades; otherwise the next pass would step from the old fade and overwrite
        // the values set here.
        fade[0] = {};
        fade[1] = {};
        x = gx::ToValue(nx);
        y = gx::ToValue(ny);
        RedrawPad(this);
    }
    std::string RemoteState() override { return gx::Decimal(x) + "," + gx::Decimal(y); }

private:
    gx::TManualOverride manualOverride; // scenes leave the module alone
};

} // namespace

GX_MODULE(TScreenStick, "IScreenStick|Controls")
GX_MODULE_SCENES(TScreenStick)
GX_MODULE_REMOTE(TScreenStick)
GX_MODULE_FINISH(gx::NothingToFinish)
