// RandomPattern: steps through a small random light pattern, one step per pulse.
// "Randomize pulse" draws a new pattern over the wired outputs, no output in more
// than one step; "Reset status" darkens every output and starts again before the
// first step.
#include <array>

#include "gx_module_class.h"
#include "pulse_response.h"

namespace {

constexpr int kOutputs = 8;
constexpr int kMaxSteps = 16;
constexpr int kPulse = 1, kRandomize = 2, kReset = 3;

class TRandomPattern : public gx::TModuleBase {
public:
    explicit TRandomPattern(void *hostWindow) : TModuleBase(hostWindow, "RandomPattern")
    {
        R().InputCount = 3;
        R().OutputCount = kOutputs;
        R().InputNames = "Pulse|Randomize pulse|Reset status";
        SetOutputNames(gx::NumberedText("Random pattern channel ", 1, kOutputs, " status"));
        Generate("");
    }

    bool Action(const gx::TActionCall &call) override
    {
        switch (call.input) {
        case kReset:
            reset_ = BlockIsOn(call.block);
            if (!reset_)
                return false;
            // Back to before the first step, and as dark as before it.
            step_ = 0;
            lit_.fill(false);
            FillBlock(call.block, 0);
            return true;
        case kRandomize:
            if (gx::pulse::RisingEdge(randomizeHigh_, call.block)) {
                step_ = 0;
                Generate(call.outputConnections);
            }
            return false;
        case kPulse:
            break;
        default:
            return false;
        }
        if (!gx::PortWired(call.inputConnections, kRandomize))
            randomizeHigh_ = false;
        gx::pulse::ReleaseUnwiredReset(reset_, call.inputConnections, kReset);
        // Pulses seen during a reset keep the flag current, so a pulse that began
        // while reset was on does not step when the reset ends.
        const bool rising = gx::pulse::RisingEdge(pulseHigh_, call.block);
        if (reset_)
            return false;
        if (rising) {
            step_ = step_ >= stepCount_ ? 1 : step_ + 1;
            lit_ = pattern_[static_cast<size_t>(step_)];
        }
        const bool on = call.output >= 1 && call.output <= kOutputs && lit_[static_cast<size_t>(call.output)];
        FillBlock(call.block, on ? GX_VALUE_MAX : 0);
        return true;
    }

private:
    // The pool of wired outputs is not refilled between steps, so the steps never
    // share an output; with no wired output every step is dark.
    void Generate(const char *outputConnections)
    {
        std::vector<int> pool = gx::pulse::WiredOutputs(outputConnections, kOutputs);
        for (int s = 1; s <= stepCount_; ++s) {
            pattern_[static_cast<size_t>(s)].fill(false);
            if (pool.empty())
                continue;
            for (int n = chance_.Between(minLights_, maxLights_); n > 0 && !pool.empty(); --n)
                pattern_[static_cast<size_t>(s)][static_cast<size_t>(chance_.TakeFrom(pool))] = true;
        }
    }

    bool pulseHigh_ = false;
    bool randomizeHigh_ = false;
    bool reset_ = false;
    // pattern_[s][k]: output k lit in step s (both 1-based; index 0 unused)
    std::array<std::array<bool, kOutputs + 1>, kMaxSteps + 1> pattern_{};
    std::array<bool, kOutputs + 1> lit_{}; // the current output states
    int stepCount_ = 2;
    int step_ = 0; // 0 = before the first step
    int minLights_ = 1;
    int maxLights_ = 3;
    gx::pulse::TChance chance_;
};

} // namespace

GX_MODULE(TRandomPattern, "PRandomPattern|Pulse Response")
