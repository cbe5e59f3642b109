// Beat: beats and tempo from the beat detector and the visualiser plug-in. They
// post "glimmerax_beat" (lParam = tempo x 10) to the library's one mailbox
// receiver, which marks a beat pending in every Beat module; each module then
// sends one pass of 5119 on "Beat Pulse" and the tempo on "BPM Value".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "gx_common.h"
#include "gx_mailbox.h"
#include "gx_module_class.h"

namespace {

constexpr const char *kReceiverClass = "TGlimmeraxBeat";
constexpr const char *kReceiverTitle = "Glimmerax Beat";
constexpr const char *kBeatMessage = "glimmerax_beat";
constexpr auto kListWait = std::chrono::milliseconds(1000);

struct TBeat;

// The library's state: every Beat module of the process and the receiver,
// which exists while at least one module does.
std::timed_mutex gListMutex;
std::vector<TBeat *> gInstances;
std::unique_ptr<gx::mailbox::TReceiver> gReceiver;

struct TBeat : gx::TModuleBase {
    explicit TBeat(void *hostWindow);
    ~TBeat() override;
    bool Action(const gx::TActionCall &call) override;

    bool beatPending = false;
    uint16_t tempo = 0;
};

void Received(const gx::mailbox::TMessage &message)
{
    if (message.name != kBeatMessage)
        return;
    std::unique_lock<std::timed_mutex> lock(gListMutex, kListWait);
    if (!lock.owns_lock())
        return; // dropped
    const auto tempo = static_cast<uint16_t>(std::clamp<int64_t>(message.lParam, 0, GX_VALUE_MAX));
    for (TBeat *beat : gInstances) {
        beat->beatPending = true;
        beat->tempo = tempo;
    }
}

void OpenReceiver()
{
    std::string error;
    gReceiver = gx::mailbox::TReceiver::Create(kReceiverClass, kReceiverTitle, Received, &error);
    if (!gReceiver)
        std::fprintf(stderr, "Beat: no beats will arrive: %s\n", error.c_str());
}

TBeat::TBeat(void *hostWindow) : TModuleBase(hostWindow, "Beat")
{
    R().OutputCount = 2;
    R().OutputNames = "Beat Pulse|BPM Value";
    std::unique_lock<std::timed_mutex> lock(gListMutex, kListWait);
    if (!lock.owns_lock())
        return; // never sees beats
    gInstances.push_back(this);
    if (!gReceiver)
        OpenReceiver();
}

TBeat::~TBeat()
{
    // Removed even if the wait fails: a freed module must never be reached.
    std::unique_lock<std::timed_mutex> lock(gListMutex, kListWait);
    gInstances.erase(std::remove(gInstances.begin(), gInstances.end(), this), gInstances.end());
    if (gInstances.empty())
        gReceiver.reset();
}

bool TBeat::Action(const gx::TActionCall &call)
{
    if (call.output == 1) {
        FillBlock(call.block, beatPending ? GX_VALUE_MAX : 0);
        beatPending = false;
    } else {
        FillBlock(call.block, tempo);
    }
    return true;
}

void FinishLibrary()
{
    gReceiver.reset();
    gInstances.clear();
}

} // namespace

GX_MODULE(TBeat, "IBeat|Audio")
GX_MODULE_FINISH(FinishLibrary)
