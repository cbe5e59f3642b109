#include "dmx_sender.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "after_pass.h"
#include "gx_common.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"

namespace bridge = gx::dmxbridge;

namespace gx::dmx {
namespace {

// While no bridge runs, the library looks for one once a second rather than
// at every changed value.
constexpr uint64_t kLookAgainMs = 1000;
uint64_t gNextLook = 0;
// A bridge known to run within the last second still runs: a refused message
// then means a full queue, without asking the mailbox again.
uint64_t gBridgeSeen = 0;
bool gBridgeSeenOnce = false;

struct TQueued {
    TSink *sink;
    int slot;
};
std::vector<TQueued> gQueue; // in pass order
size_t gSlots = 0;
size_t gSinks = 0;
TAfterPass *gAfterPass = nullptr;

// How many of the levels, from the first on, the bridge took.
size_t Deliver(const std::vector<gx::mailbox::TMessage> &levels)
{
    const uint64_t now = ClockMs();
    if (now < gNextLook)
        return 0;
    static const std::string title = bridge::kBridgeTitle;
    const size_t taken = gx::mailbox::PostBatchTo(bridge::kBridgeClass, title, levels);
    const bool seenLately = gBridgeSeenOnce && now - gBridgeSeen < kLookAgainMs;
    if (taken > 0 || (!seenLately && gx::mailbox::ReceiverExists(bridge::kBridgeClass, &title))) {
        gBridgeSeen = now;
        gBridgeSeenOnce = true;
    } else if (!seenLately) {
        gNextLook = now + kLookAgainMs;
    }
    return taken;
}

// Channels 0..255 of the bridge's own universe: the level message, as ever.
gx::mailbox::TMessage LevelMessage(const TLevel &l)
{
    return {bridge::kLevelMessage, 0, bridge::Pack(l.channel, std::clamp(l.level, 0, 255))};
}

// A level the bridge did not take (no bridge runs, or its queue is full) is
// the sink's to send again; the queue itself always ends with the batch.
void PostQueue()
{
    if (gQueue.empty())
        return;
    // Delivered may queue again (a module that changes on destroy): the
    // batch works on its own copy. The batch's vectors keep their room from
    // pass to pass, so a steady show posts without allocating.
    static std::vector<TQueued> queue;
    static std::vector<gx::mailbox::TMessage> levels;
    static std::vector<size_t> message; // the message of each queued slot
    queue.clear();
    queue.swap(gQueue);
    gQueue.reserve(gSlots);
    levels.clear();
    levels.reserve(queue.size());
    message.assign(queue.size(), SIZE_MAX);
    // Neighbouring channels of one universe, one after the other in the pass,
    // travel as one run message (a fixture's channels, a whole frame's).
    TLevel runStart{};
    int runCount = 0;
    for (size_t k = 0; k < queue.size(); ++k) {
        const TLevel l = queue[k].sink->Pending(queue[k].slot);
        if (l.channel < 0 || l.channel >= bridge::kUniverseChannels || l.level < 0)
            continue; // no longer a channel of its module
        const bool wide = !(l.universe == 0 && l.channel < bridge::kMessageChannels);
        if (wide && runCount > 0 && runCount < bridge::kRunLength && l.universe == runStart.universe &&
            l.channel == runStart.channel + runCount) {
            gx::mailbox::TMessage &run = levels.back();
            run.wParam = bridge::RunHead(l.universe, runStart.channel, runCount + 1);
            run.lParam = static_cast<int64_t>(static_cast<uint64_t>(run.lParam) |
                                              (static_cast<uint64_t>(std::clamp(l.level, 0, 255)) << (8 * runCount)));
            ++runCount;
            message[k] = levels.size() - 1;
            continue;
        }
        message[k] = levels.size();
        if (wide) {
            runStart = l;
            runCount = 1;
            levels.push_back({bridge::kRunMessage, bridge::RunHead(l.universe, l.channel, 1),
                              static_cast<int64_t>(std::clamp(l.level, 0, 255))});
        } else {
            runCount = 0;
            levels.push_back(LevelMessage(l));
        }
    }
    const size_t taken = levels.empty() ? 0 : Deliver(levels);
    for (size_t k = 0; k < queue.size(); ++k)
        queue[k].sink->Delivered(queue[k].slot, message[k] < taken);
}

} // namespace

void Join(TSink *, size_t slots)
{
    ++gSinks;
    gSlots += slots;
    gQueue.reserve(gSlots);
    if (!gAfterPass)
        gAfterPass = new TAfterPass(PostQueue);
}

void Queue(TSink *sink, int slot)
{
    gQueue.push_back({sink, slot});
    gAfterPass->Request();
}

void Leave(TSink *sink)
{
    // What the last pass changed still goes out.
    if (std::any_of(gQueue.begin(), gQueue.end(), [sink](const TQueued &q) { return q.sink == sink; }))
        PostQueue();
    gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(), [sink](const TQueued &q) { return q.sink == sink; }),
                 gQueue.end());
    if (gSinks > 0)
        --gSinks;
    if (gSinks == 0) {
        delete gAfterPass;
        gAfterPass = nullptr;
        gSlots = 0;
        std::vector<TQueued>().swap(gQueue);
    }
}

} // namespace gx::dmx
