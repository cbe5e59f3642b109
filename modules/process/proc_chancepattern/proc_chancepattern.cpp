// RandomPattern: steps through a small random light pattern, one step per pulse.
// "Randomize pulse" draws a new pattern over the wired outputs, no output in more
// than one step; "Reset status" darkens every output and starts again before the
// first step.
#include <array>

#include "pulse_response.h"

namespace {

constexpr int kOutputs = 8;
constexpr int kMaxSteps = 16;
constexpr int kPulse = 1, kRandomize = 2, kReset = 3;

struct TDetails {
    bool pulseHigh = false;
    bool randomizeHigh = false;
    bool reset = false;
    // pattern[s][k]: output k lit in step s (both 1-based; index 0 unused)
    std::array<std::array<bool, kOutputs + 1>, kMaxSteps + 1> pattern{};
    std::array<bool, kOutputs + 1> lit{}; // the current output states
    int stepCount = 2;
    int step = 0; // 0 = before the first step
    int minLights = 1;
    int maxLights = 3;
    gx::pulse::TChance chance;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// The pool of wired outputs is not refilled between steps, so the steps never
// share an output; with no wired output every step is dark.
void Generate(TDetails *d, const char *outputConnections)
{
    std::vector<int> pool = gx::pulse::WiredOutputs(outputConnections, kOutputs);
    for (int s = 1; s <= d->stepCount; ++s) {
        d->pattern[static_cast<size_t>(s)].fill(false);
        if (pool.empty())
            continue;
        for (int n = d->chance.Between(d->minLights, d->maxLights); n > 0 && !pool.empty(); --n)
            d->pattern[static_cast<size_t>(s)][static_cast<size_t>(d->chance.TakeFrom(pool))] = true;
    }
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    return CopyText("PRandomPattern|Pulse Response", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "RandomPattern");
    r->InputCount = 3;
    r->OutputCount = kOutputs;
    r->InputNames = "Pulse|Randomize pulse|Reset status";
    r->OutputNames = gx::NumberedNames("Random pattern channel ", 1, kOutputs, " status");
    auto *d = new TDetails;
    Generate(d, "");
    r->Data = d;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeText(r->OutputNames);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t outputIndex,
                         const char *inputConnections, const char *outputConnections, TValueBlock *block)
{
    TDetails *d = Details(r);
    switch (inputIndex) {
    case kReset:
        d->reset = BlockIsOn(block);
        if (!d->reset)
            return 0;
        // Back to before the first step, and as dark as before it.
        d->step = 0;
        d->lit.fill(false);
        FillBlock(block, 0);
        return 1;
    case kRandomize:
        if (gx::pulse::RisingEdge(d->randomizeHigh, block)) {
            d->step = 0;
            Generate(d, outputConnections);
        }
        return 0;
    case kPulse:
        break;
    default:
        return 0;
    }
    if (!gx::PortWired(inputConnections, kRandomize))
        d->randomizeHigh = false;
    gx::pulse::ReleaseUnwiredReset(d->reset, inputConnections, kReset);
    // Pulses seen during a reset keep the flag current, so a pulse that began
    // while reset was on does not step when the reset ends.
    const bool rising = gx::pulse::RisingEdge(d->pulseHigh, block);
    if (d->reset)
        return 0;
    if (rising) {
        d->step = d->step >= d->stepCount ? 1 : d->step + 1;
        d->lit = d->pattern[static_cast<size_t>(d->step)];
    }
    const bool on = outputIndex >= 1 && outputIndex <= kOutputs && d->lit[static_cast<size_t>(outputIndex)];
    FillBlock(block, on ? GX_VALUE_MAX : 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
