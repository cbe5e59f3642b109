// Bar: the bar position from the beat detector's Tracker. It posts
// "glimmerax_bar" (wParam = the beat's place in its 4/4 bar, 1 to 4, 0 while
// unknown; lParam = tempo x 10) after each beat message to the library's one
// mailbox receiver; each Bar module then sends one pass of 5119 on "Bar Pulse"
// for a downbeat and the place, 1 to 4, on "Beat Number".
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

constexpr const char *kReceiverClass = "TGlimmeraxBar";
constexpr const char *kReceiverTitle = "Glimmerax Bar";
constexpr const char *kBarMessage = "glimmerax_bar";
constexpr uint64_t kBeatsPerBar = 4;
constexpr auto kListWait = std::chrono::milliseconds(1000);

struct TBar;

// The library's state: every Bar module of the process and the receiver,
// which exists while at least one module does.
std::timed_mutex gListMutex;
std::vector<TBar *> gInstances;
std::unique_ptr<gx::mailbox::TReceiver> gReceiver;

struct TBar : gx::TModuleBase {
    explicit TBar(void *hostWindow);
    ~TBar() override;
    bool Action(const gx::TActionCall &call) override;

    bool downbeatPending = false;
    uint16_t beatNumber = 0;
};

void Received(const gx::mailbox::TMessage &message)
{
    if (message.name != kBarMessage)
        return;
    const uint16_t place = message.wParam <= kBeatsPerBar ? uint16_t(message.wParam) : 0; // another number: unknown
    std::unique_lock<std::timed_mutex> lock(gListMutex, kListWait);
    if (!lock.owns_lock())
        return; // dropped
    for (TBar *bar : gInstances) {
        bar->beatNumber = place;
        if (place == 1)
            bar->downbeatPending = true;
    }
}

void OpenReceiver()
{
    std::string error;
    gReceiver = gx::mailbox::TReceiver::Create(kReceiverClass, kReceiverTitle, Received, &error);
    if (!gReceiver)
        std::fprintf(stderr, "Bar: no bars will arrive: %s\n", error.c_str());
}

TBar::TBar(void *hostWindow) : TModuleBase(hostWindow, "Bar")
{
    R().OutputCount = 2;
    R().OutputNames = "Bar Pulse|Beat Number";
    std::unique_lock<std::timed_mutex> lock(gListMutex, kListWait);
    if (!lock.owns_lock())
        return; // never sees bars
    gInstances.push_back(this);
    if (!gReceiver)
        OpenReceiver();
}

TBar::~TBar()
{
    // Removed even if the wait fails: a freed module must never be reached.
    std::unique_lock<std::timed_mutex> lock(gListMutex, kListWait);
    gInstances.erase(std::remove(gInstances.begin(), gInstances.end(), this), gInstances.end());
    if (gInstances.empty())
        gReceiver.reset();
}

bool TBar::Action(const gx::TActionCall &call)
{
    if (call.output == 1) {
        FillBlock(call.block, downbeatPending ? GX_VALUE_MAX : 0);
        downbeatPending = false;
    } else {
        FillBlock(call.block, beatNumber);
    }
    return true;
}

void FinishLibrary()
{
    gReceiver.reset();
    gInstances.clear();
}

} // namespace

GX_MODULE(TBar, "IBar|Audio")
GX_MODULE_FINISH(FinishLibrary)
