/*
 * Announces the host as a mailbox receiver, starts the companion programs detached, has the bridge
 * looked at by a one-second timer, and asks companions to end when the last host closes. One table
 * drives both Start and Close. The timer runs only once Start has found or launched a bridge, and
 * Close stops it before posting requests, so a bridge asked to end is not started again.
 */
#include "TCompanions.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <iterator>

#include "TBridgeWatch.h"
#include "TGlimmeraxSettings.h"
#include "engine/TErrorReports.h"
#include "gx_dmxbridge.h"

namespace {

const char *const kHostClass = "TformGlimmerax";

// The last two fields are pointers to members, so one loop can read a different setting for each
// row.
struct TCompanion {
    const char *file;
    const char *className;
    const char *title;
    bool TGlimmeraxSettingsValues::*launch;
    bool TGlimmeraxSettingsValues::*close;
};

// In starting order; closing goes the other way (the DMX bridge first).
const TCompanion kCompanions[] = {
    {"beatscan", "TformBeatscan", "Beat Detection", &TGlimmeraxSettingsValues::LaunchBeatscan,
     &TGlimmeraxSettingsValues::CloseBeatscan},
    {"dmxbridge", gx::dmxbridge::kBridgeClass, gx::dmxbridge::kBridgeTitle,
     &TGlimmeraxSettingsValues::LaunchDmxBridge, &TGlimmeraxSettingsValues::CloseDmxBridge},
};

// Host windows alive now, this one included, counted up to two.
int HostWindows()
{
    int count = 0;
    // Close only needs to know whether another host is alive, so the scan stops at the second one.
    for (const auto &r : gx::mailbox::ListReceivers())
        if (r.className == kHostClass && ++count == 2)
            break;
    return count;
}

} // namespace

TCompanions::TCompanions(const QString &appDir) : appDir_(appDir)
{
    std::string error;
    // The beat detector asks not to be started with Glimmerax when it found no
    // sound card and the user said so.
    window_ = gx::mailbox::TReceiver::Create(
        kHostClass, "Glimmerax",
        [](const gx::mailbox::TMessage &m) {
            if (m.name == "GLIMMERAX_NO_BEATSCAN" && GxSettings())
                GxSettings()->LaunchBeatscan = false;
        },
        &error);
    // Without a receiver the host still runs, but other hosts cannot count it when they close.
    if (!window_)
        std::fprintf(stderr, "glimmerax: other programs cannot see this window: %s\n", error.c_str());
    // The clock outlives this constructor inside the nowMs callable, which std::function needs to
    // be copyable; hence the shared pointer.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const std::string bridgeTitle = gx::dmxbridge::kBridgeTitle;
    bridgeWatch_ = std::make_unique<TBridgeWatch>(TBridgeWatch::TSeams{
        [] { return GxSettings() && GxSettings()->LaunchDmxBridge; },
        [bridgeTitle] { return gx::mailbox::ReceiverExists(gx::dmxbridge::kBridgeClass, &bridgeTitle); },
        [this] { return startBridge(); }, [](const QString &text) { TErrorReports::Report(text); },
        [clock] { return clock->elapsed(); }});
    bridgeTimer_ = std::make_unique<QTimer>();
    bridgeTimer_->setInterval(1000);
    QObject::connect(bridgeTimer_.get(), &QTimer::timeout, [this] { bridgeWatch_->Check(); });
}

// Defined here because unique_ptr needs the complete types to delete them. Members are destroyed
// in reverse order, so the timer goes before the watch its handler uses.
TCompanions::~TCompanions() = default;

bool TCompanions::startBridge()
{
    return QProcess::startDetached(appDir_ + "/dmxbridge", {}, appDir_);
}

void TCompanions::Start(const TGlimmeraxSettingsValues &settings)
{
    for (const TCompanion &c : kCompanions) {
        const std::string title = c.title;
        const bool bridge = c.launch == &TGlimmeraxSettingsValues::LaunchDmxBridge;
        if (!(settings.*c.launch))
            continue;
        // A missing or failing companion is not reported.
        const bool running = gx::mailbox::ReceiverExists(c.className, &title) ||
                             QProcess::startDetached(appDir_ + "/" + c.file, {}, appDir_);
        // A bridge launched just now counts as running although its receiver may not exist yet;
        // Arm begins the waiting time that covers this gap.
        if (bridge && running) {
            bridgeWatch_->Arm();
            bridgeTimer_->start();
        }
    }
}

void TCompanions::Close(const TGlimmeraxSettingsValues *settings)
{
    bridgeTimer_->stop();
    bridgeWatch_->Disarm();
    if (!settings || HostWindows() >= 2)
        return;
    for (auto c = std::rbegin(kCompanions); c != std::rend(kCompanions); ++c)
        if (settings->*c->close && gx::mailbox::ReceiverExists(c->className))
            gx::mailbox::PostToClass(c->className, {gx::mailbox::kCloseMessage, 0, 0});
}
