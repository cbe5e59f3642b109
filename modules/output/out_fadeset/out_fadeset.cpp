// FadeTime: sets the fade time of scene recalls to the average interval between
// the last pulses (up to 20 of them), while active.
#include <deque>
#include <string>

#include "gx_common.h"
#include "gx_module_support.h"
#include "rising_edge.h"

namespace {

constexpr size_t MaxStamps = 20;

struct TDetails {
    bool edge = false;
    bool active = false;
    std::deque<uint64_t> stamps; // oldest first
    int32_t average = 0;
};

// Whether field 2 of the connection list, trimmed, is empty (input 2 unwired).
bool SecondEntryEmpty(const char *connections)
{
    std::string list = connections ? connections : "";
    NextItem(list, '|');
    const std::string entry = NextItem(list, '|');
    return entry.find_first_not_of(" \t") == std::string::npos;
}

void AddStamp(TDetails *d, uint64_t now)
{
    if (d->stamps.size() == MaxStamps)
        d->stamps.pop_front();
    d->stamps.push_back(now);
    if (d->stamps.size() < 2) {
        d->average = 0;
        return;
    }
    int64_t sum = 0;
    for (size_t k = 1; k < d->stamps.size(); ++k)
        sum += static_cast<uint32_t>(static_cast<uint32_t>(d->stamps[k]) - static_cast<uint32_t>(d->stamps[k - 1]));
    d->average = static_cast<int32_t>(sum / static_cast<int64_t>(d->stamps.size() - 1));
}

} // namespace

extern "C" {

GX_EXPORT int32_t init(char *buffer, int32_t maxLen)
{
    ClockInit();
    return CopyText("OFadeTime|Scene Control", buffer, maxLen);
}

GX_EXPORT TModuleRecord *create(void *hostWindow)
{
    TModuleRecord *r = gx::NewRecord(hostWindow, "FadeTime");
    r->InputCount = 2;
    r->InputNames = "Load pulse|Active status";
    r->Data = new TDetails;
    r->Services = new THostServices{};
    return r;
}

GX_EXPORT void destroy(TModuleRecord *r)
{
    delete static_cast<TDetails *>(r->Data);
    delete r->Services;
    gx::FreeRecord(r);
}

GX_EXPORT TGxBool action(TModuleRecord *r, int32_t inputIndex, int32_t, const char *inputConnections, const char *,
                         TValueBlock *block)
{
    auto *d = static_cast<TDetails *>(r->Data);
    if (inputIndex == 2) {
        d->active = BlockIsOn(block);
        return 0;
    }
    if (inputIndex != 1)
        return 0;
    if (gx::RisingEdge(d->edge, block))
        AddStamp(d, ClockMs());
    if (!d->active)
        d->active = SecondEntryEmpty(inputConnections);
    if (d->active && r->Services->SetFadeTime)
        r->Services->SetFadeTime(d->average);
    return 0;
}

} // extern "C"

GX_NO_SETTINGS_EXPORTS()
