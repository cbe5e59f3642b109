// BPMPulse: turns a tempo (beats per minute times ten) into one-pass pulses, one
// per beat; the reset input restarts the phase.
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "tempotick.h"

namespace {

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

// Milliseconds per minute times ten: divided by a tempo value it gives the period.
constexpr double kTempoPeriodMs = 600000.0;

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PBPMPulse|Pulse Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "BPMPulse");
    r->HasSettings = 1;
    r->InputCount = 2;
    r->OutputCount = 1;
    r->InputNames = "BPM value|Reset status";
    r->OutputNames = "Pulse";
    auto *d = new TDetails;
    d->lastPulse = ClockMs();
    r->Data = d;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    HideTempoTickPanel(Details(r));
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (inputIndex == 2) {
        d->reset = BlockIsOn(block);
        return 0;
    }
    if (!gx::PortWired(inputConnections, 2))
        d->reset = false;
    const uint64_t now = ClockMs();
    bool fire;
    if (d->reset) {
        fire = d->pulseOnReset;
    } else {
        const auto tempo = static_cast<uint16_t>(AverageRange(block, 1, GX_BLOCK_SIZE));
        fire = tempo != 0 && static_cast<double>(static_cast<int64_t>(now - d->lastPulse)) > kTempoPeriodMs / tempo;
    }
    if (fire)
        d->lastPulse = now;
    FillBlock(block, fire ? GX_VALUE_MAX : 0);
    return 1;
}

GX_EXPORT void show(TModuleRecord *r, void *parentWindow)
{
    ShowTempoTickPanel(Details(r), parentWindow);
}

GX_EXPORT void hide(TModuleRecord *r)
{
    HideTempoTickPanel(Details(r));
}

// "Pulse on reset" is ticked exactly when the first ","-separated field is not empty.
GX_EXPORT void open(TModuleRecord *r, const char *settingsText)
{
    if (!settingsText)
        return;
    std::string list = settingsText;
    Details(r)->pulseOnReset = !NextItem(list, ',').empty();
}

GX_EXPORT int32_t save(TModuleRecord *r, char *buffer, int32_t maxLen)
{
    return CopyText(BoolText(Details(r)->pulseOnReset), buffer, maxLen);
}

} // extern "C"
