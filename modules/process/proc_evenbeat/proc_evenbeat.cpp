// BeatStabilize: regenerates a steady pulse at the average period of the last
// twenty beats, so a missed or early beat does not break the rhythm. While its
// "Active status" is off the incoming pulses pass through unchanged.
#include <algorithm>
#include <cstdint>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"

namespace {

constexpr int kHistory = 20; // beat times averaged

struct TDetails {
    uint64_t beats[kHistory] = {}; // oldest first
    int32_t count = 0;
    int32_t averagePeriod = 0;     // milliseconds, 0 = no tempo yet
    bool inputHigh = false;
    uint64_t lastPulse = 0;        // ClockMs of the last generated pulse
    bool active = false;
};

TDetails *Details(TModuleRecord *r)
{
    return static_cast<TDetails *>(r->Data);
}

void AddBeat(TDetails *d, uint64_t now)
{
    if (d->count == kHistory)
        std::copy(d->beats + 1, d->beats + kHistory, d->beats);
    else
        ++d->count;
    d->beats[d->count - 1] = now;
    // The intervals between successive beats sum to newest - oldest.
    d->averagePeriod = d->count < 2 ? 0
                                    : static_cast<int32_t>(static_cast<int64_t>(d->beats[d->count - 1] - d->beats[0]) /
                                                           (d->count - 1));
}

// Field `port` (1-based) of a connection list, blanks trimmed, is empty.
bool FieldBlank(const char *connections, int port)
{
    std::string list = connections ? connections : "";
    std::string field;
    for (int k = 1; k <= port; ++k)
        NextItem(list, '|', field);
    return std::none_of(field.begin(), field.end(), [](unsigned char c) { return c > ' '; });
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("PBeatStabilize|Pulse Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "BeatStabilize");
    r->InputCount = 2;
    r->OutputCount = 1;
    r->InputNames = "Pulse|Active status";
    r->OutputNames = "Stabilized pulse";
    r->Data = new TDetails;
    // Filled by the host; this module asks nothing of it.
    r->Services = new THostServices{};
    r->Services->SelectProgram = nullptr;
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete r->Services;
    delete Details(r);
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections,
                         const char *, TValueBlock *block)
{
    TDetails *d = Details(r);
    if (inputIndex == 2) {
        d->active = BlockIsOn(block);
        return 0;
    }
    const uint64_t now = ClockMs();
    if (BlockIsOn(block)) {
        if (!d->inputHigh) {
            d->inputHigh = true;
            AddBeat(d, now);
        }
    } else {
        d->inputHigh = false;
    }

    // The generator keeps its phase whether or not the module is active.
    bool fire = false;
    if (d->averagePeriod > 0 && static_cast<int64_t>(now - d->lastPulse) >= d->averagePeriod) {
        d->lastPulse = now;
        fire = true;
    }

    // Without a wire on "Active status" the module is active.
    if (!d->active)
        d->active = FieldBlank(inputConnections, 2);
    if (!d->active)
        return 1; // the incoming pulse passes through unchanged
    FillBlock(block, fire ? GX_VALUE_MAX : 0);
    return 1;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
