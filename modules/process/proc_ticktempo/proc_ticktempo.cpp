// PulseBPM: measures the tempo of the incoming pulses over the last minute and
// sends it as beats per minute times ten.
#include <algorithm>
#include <cstdint>

#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kHistory = 511;        // pulse times kept
constexpr uint64_t kWindowMs = 60000; // pulses older than this no longer count

struct TDetails {
    bool reset = false;
    bool inputHigh = false;
    uint64_t pulses[kHistory] = {}; // rising edges, newest first
    int32_t count = 0;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

void AddPulse(TDetails *d, uint64_t now)
{
    if (d->count < kHistory)
        ++d->count;
    // The oldest falls off when the history is full.
    std::copy_backward(d->pulses, d->pulses + d->count - 1, d->pulses + d->count);
    d->pulses[0] = now;
}

// Mean tempo of the pulses of the last minute, beats per minute times ten.
uint16_t Tempo(const TDetails *d, uint64_t now)
{
    int k = 0;
    while (k < d->count && now - d->pulses[k] <= kWindowMs)
        ++k;
    if (k < 2)
        return 0;
    const uint64_t span = d->pulses[0] - d->pulses[k - 1];
    // Pulses that all share one millisecond come faster than any tempo the
    // scale holds: read them as its top, like pulses a millisecond apart.
    if (span == 0)
        return GX_VALUE_MAX;
    const double tempo = 60000.0 / static_cast<double>(span) * (k - 1) * 10;
    return tempo >= GX_VALUE_MAX ? GX_VALUE_MAX : static_cast<uint16_t>(tempo);
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PPulseBPM|Pulse Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "PulseBPM");
    r->InputCount = 2;
    r->OutputCount = 1;
    r->InputNames = "Beat pulse|Reset status";
    r->OutputNames = "BPM value";
    r->Data = new TDetails;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (inputIndex == 2) {
        d->reset = BlockIsOn(block);
        if (d->reset)
            d->count = 0; // the history is forgotten
        return 0;
    }
    if (!gx::PortWired(inputConnections, 2))
        d->reset = false;
    const uint64_t now = ClockMs();
    if (BlockIsOn(block)) {
        if (!d->inputHigh) {
            d->inputHigh = true;
            AddPulse(d, now);
        }
    } else {
        d->inputHigh = false;
    }
    FillBlock(block, Tempo(d, now));
    return 1;
}

GX_EXPORT void finish(void) {}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
