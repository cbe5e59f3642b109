// BPMPulse: turns a tempo (beats per minute times ten) into one-pass pulses, one
// per beat; the reset input restarts the phase.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "tempotick.h"

namespace {

// Milliseconds per minute times ten: divided by a tempo value it gives the period.
constexpr double kTempoPeriodMs = 600000.0;

} // namespace

namespace {

class TBpmPulse final : public TDetails {
public:
    explicit TBpmPulse(void *hostWindow) : TDetails(hostWindow, "BPMPulse")
    {
        R().HasSettings = 1;
        R().InputCount = 2;
        R().OutputCount = 1;
        R().InputNames = "BPM value|Reset status";
        R().OutputNames = "Pulse";
        lastPulse = ClockMs();
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input == 2) {
            reset = BlockIsOn(call.block);
            return false;
        }
        if (!gx::PortWired(call.inputConnections, 2))
            reset = false;
        const uint64_t now = ClockMs();
        bool fire;
        if (reset) {
            fire = pulseOnReset;
        } else {
            const auto tempo = static_cast<uint16_t>(AverageRange(call.block, 1, GX_BLOCK_SIZE));
            fire = tempo != 0 && static_cast<double>(static_cast<int64_t>(now - lastPulse)) > kTempoPeriodMs / tempo;
        }
        if (fire)
            lastPulse = now;
        FillBlock(call.block, fire ? GX_VALUE_MAX : 0);
        return true;
    }

    void Show(void *parentWindow) override { ShowTempoTickPanel(this, parentWindow); }

    void Hide() override { HideTempoTickPanel(this); }

    // "Pulse on reset" is ticked exactly when the first ","-separated field is not empty.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        pulseOnReset = !NextItem(list, ',').empty();
    }

    std::string Save() override { return BoolText(pulseOnReset); }
};

} // namespace

GX_MODULE(TBpmPulse, "PBPMPulse|Pulse Control")
