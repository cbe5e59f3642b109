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

TDetails::TDetails(void *hostWindow) : TModuleBase(hostWindow, "BPMPulse")
{
    R().HasSettings = 1;
    R().InputCount = 2;
    R().OutputCount = 1;
    R().InputNames = "BPM value|Reset status";
    R().OutputNames = "Pulse";
    lastPulse = ClockMs();
}

bool TDetails::Action(const gx::TActionCall &call)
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

void TDetails::Show(void *parentWindow)
{
    ShowTempoTickPanel(this, parentWindow);
}

void TDetails::Hide()
{
    HideTempoTickPanel(this);
}

// "Pulse on reset" is ticked exactly when the first ","-separated field is not empty.
void TDetails::Open(const char *settingsText)
{
    std::string list = settingsText;
    pulseOnReset = !NextItem(list, ',').empty();
}

std::string TDetails::Save()
{
    return BoolText(pulseOnReset);
}

GX_MODULE(TDetails, "PBPMPulse|Pulse Control")
