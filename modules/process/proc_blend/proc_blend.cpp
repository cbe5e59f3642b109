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

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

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

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PFade", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "Fade");
    r->HasSettings = 1;
    r->MinHeight = 56;
    r->OutputsTop = 32;
    r->InputCount = kInputs;
    r->OutputCount = 1;
    r->InputNames = "Fade in pulse|Fade out pulse|Full on pulse|Full off pulse";
    r->OutputNames = "Faded value";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideFadePanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections, const char *,
                         TValueBlock *block)
{
    TDetails *d = Details(r);
    if (BlockIsOn(block))
        TakeCommand(d, inputIndex);
    // The highest wired input steps the fade, so it moves once per pass.
    int steppingInput = 0;
    for (int k = 1; k <= kInputs; ++k)
        if (gx::PortWired(inputConnections, k))
            steppingInput = k;
    if (inputIndex == steppingInput)
        Step(d, ClockMs());
    FillBlock(block, d->level);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowFadePanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideFadePanel(Details(r));
}

// The text up to the first "|" is the fade time; one that is not a number is
// reported and keeps the fade time. A time of 0 or below would divide by zero
// or fade backwards: it becomes 1 ms, the shortest the panel offers, which
// moves the level the whole way at the next pass.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    TDetails *d = Details(r);
    std::string list = settingsText ? settingsText : "";
    int32_t fadeTime = d->fadeTime;
    if (gx::ReadDecimalField(NextItem(list, '|'), fadeTime))
        d->fadeTime = std::max(fadeTime, 1);
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(gx::Decimal(Details(r)->fadeTime), buffer, maxLen);
}

} // extern "C"
