// Color: a colour field on the module's panel; its red, green and blue parts
// leave on three outputs as byte x 20. A recalled scene fades each channel on
// its own, each when its output is computed.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "hue.h"
#include "manual_override.h"
#include "panelinput_fields.h"

namespace {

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

namespace {

class TColor final : public TDetails {
public:
    explicit TColor(void *hostWindow) : TDetails(hostWindow, "Color"), manualOverride(hostWindow, 74)
    {
        R().MinHeight = 80;
        R().OutputsTop = 56;
        R().OutputCount = 3;
        R().OutputNames = "Red value|Green value|Blue value";
        OfferServices();
        CreateColorPanel(this, hostWindow);
    }

    ~TColor() override { FreeColorPanel(this); }

    bool Action(const gx::TActionCall &call) override
    {
        manualOverride.FollowScenes(ServicesPresent());
        if (call.output < 1 || call.output > 3) {
            FillBlock(call.block, 0);
            return true;
        }
        gx::SceneFade &channelFade = fade[call.output - 1];
        uint16_t value = ChannelValue(colour, call.output);
        if (channelFade.time != 0 && gx::StepFade(channelFade, value, manualOverride.On(), ClockMs(), 20))
            SetColour(this, WithChannel(colour, call.output, value));
        FillBlock(call.block, value);
        return true;
    }

    // The colour; the override is not kept.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        SetColour(this, NextColour(list));
    }

    std::string Save() override { return gx::Decimal(colour); }

    void OpenScene(const char *sceneText, int32_t fadeMs) override
    {
        if (manualOverride.On())
            return;
        std::string list = sceneText;
        const uint32_t scene = NextColour(list);
        const uint64_t now = ClockMs();
        bool atOnce = false;
        for (int c = 1; c <= 3; ++c)
            atOnce = gx::BeginFade(fade[c - 1], ChannelValue(colour, c), ChannelValue(scene, c), fadeMs, now);
        if (atOnce)
            SetColour(this, scene);
    }

    std::string SaveScene() override { return gx::Decimal(colour); }

    // The colour as the settings keep it (a decimal number).
    void RemoteCommand(const std::string &command) override
    {
        int32_t n = 0;
        if (!ParseDecimal(command, n) || n < 0)
            return;
        for (gx::SceneFade &f : fade)
            f = {};
        std::string list = command;
        SetColour(this, NextColour(list));
    }
    std::string RemoteState() override { return gx::Decimal(colour); }

private:
    gx::TManualOverride manualOverride; // scenes leave the module alone
};

} // namespace

GX_MODULE(TColor, "IColor|Controls")
GX_MODULE_SCENES(TColor)
GX_MODULE_REMOTE(TColor)
GX_MODULE_FINISH(gx::NothingToFinish)
