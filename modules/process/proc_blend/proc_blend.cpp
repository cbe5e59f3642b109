// Fade: pulses start a fade in or out, or jump to full on or off; the level
// moves by 5120 per fade time, timed by the clock, once per pass.
#include <algorithm>
#include <cmath>
#include <string>

#include "blend.h"
#include "decimal_field.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kInputs = 4;
constexpr int kFullRange = GX_VALUE_MAX + 1;

void TakeCommand(TDetails *d, int inputIndex)
{
    switch (inputIndex) {
    case 1: d->direction = TFadeDirection::FadingIn; break;
    case 2: d->direction = TFadeDirection::FadingOut; break;
    case 3:
        d->direction = TFadeDirection::Holding;
        d->level = GX_VALUE_MAX;
        break;
    case 4:
        d->direction = TFadeDirection::Holding;
        d->level = 0;
        break;
    default: break;
    }
}

// The step since the last one, rounded half to even. The first step after
// create only starts the timing: the time before it was no fade.
void Step(TDetails *d, uint64_t now)
{
    const uint64_t elapsed = d->stepped && now > d->lastStepTime ? now - d->lastStepTime : 0;
    d->stepped = true;
    d->lastStepTime = now;
    const double exact = static_cast<double>(kFullRange) / d->fadeTime * static_cast<double>(elapsed);
    // Anything beyond the full range moves the level just as far.
    const auto step = static_cast<int32_t>(std::nearbyint(std::min(exact, double(kFullRange))));
    d->lastStep = step;
    if (d->direction == TFadeDirection::FadingIn)
        d->level = static_cast<uint16_t>(std::min<int32_t>(d->level + step, GX_VALUE_MAX));
    else if (d->direction == TFadeDirection::FadingOut)
        d->level = static_cast<uint16_t>(std::max<int32_t>(d->level - step, 0));
}

} // namespace

namespace {

class TFade final : public TDetails {
public:
    explicit TFade(void *hostWindow) : TDetails(hostWindow, "Fade")
    {
        R().HasSettings = 1;
        R().MinHeight = 56;
        R().OutputsTop = 32;
        R().InputCount = kInputs;
        R().OutputCount = 1;
        R().InputNames = "Fade in pulse|Fade out pulse|Full on pulse|Full off pulse";
        R().OutputNames = "Faded value";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (BlockIsOn(call.block))
            TakeCommand(this, call.input);
        // The highest wired input steps the fade, so it moves once per pass.
        int steppingInput = 0;
        for (int k = 1; k <= kInputs; ++k)
            if (gx::PortWired(call.inputConnections, k))
                steppingInput = k;
        if (call.input == steppingInput)
            Step(this, ClockMs());
        FillBlock(call.block, level);
        return true;
    }

    void Show(void *parentWindow) override { ShowFadePanel(this, parentWindow); }

    void Hide() override { HideFadePanel(this); }

    // The text up to the first "|" is the fade time; one that is not a number is
    // reported and keeps the fade time. A time of 0 or below would divide by zero
    // or fade backwards: it becomes 1 ms, the shortest the panel offers, which
    // moves the level the whole way at the next pass.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        int32_t parsed = fadeTime;
        if (gx::ReadDecimalField(NextItem(list, '|'), parsed))
            fadeTime = std::max(parsed, 1);
    }

    std::string Save() override { return gx::Decimal(fadeTime); }
};

} // namespace

GX_MODULE(TFade, "PFade")
