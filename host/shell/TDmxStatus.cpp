/*
 * Combines the bridge's mailbox reports with a regular look for its receiver into one status text.
 * A report brings the whole state, and the look corrects it when the bridge is gone or has fallen
 * silent. Both go through set, which drops repeats and signals only what changed.
 */
#include "TDmxStatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>

#include "fixture_library.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"

namespace bridge = gx::dmxbridge;

namespace {
constexpr int kLookMs = 250;
// Four reports a second are expected; without one for this long the bridge
// counts as gone (or hung).
constexpr qint64 kSilentMs = 900;

qint64 NowMs()
{
    // The clock starts with the first call, so 0 is a possible report time and a negative
    // lastReport_ has to mean that none has come yet.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

TDmxStatus::TDmxStatus(QObject *parent) : QObject(parent)
{
    std::string error;
    receiver_ = gx::mailbox::TReceiver::Create(
        bridge::kStatusClass, "Glimmerax DMX Status " + std::to_string(QCoreApplication::applicationPid()),
        [this](const gx::mailbox::TMessage &m) {
            if (m.name != bridge::kStatusMessage)
                return;
            lastReport_ = NowMs();
            reported_.bridge = true;
            // Bit 0 of wParam is the olad link and bits 16 to 31 are the universe count:
            // 0x00030001 means connected with 3 universes. The frame rate is clamped before the
            // cast, so a 64-bit value cannot overflow the int.
            reported_.olad = (m.wParam & 1) != 0;
            reported_.universes = static_cast<int>((m.wParam >> 16) & 0xFFFF);
            reported_.framesPerSecond = static_cast<int>(std::clamp<int64_t>(m.lParam, 0, 1 << 20));
            set(reported_);
        },
        &error);
    connect(&look_, &QTimer::timeout, this, [this] { look(); });
    look_.start(kLookMs);
    look();
}

TDmxStatus::~TDmxStatus() = default;

void TDmxStatus::look()
{
    const std::string title = bridge::kBridgeTitle;
    const bool running = gx::mailbox::ReceiverExists(bridge::kBridgeClass, &title);
    if (!running) {
        set({});
        return;
    }
    // After a report at 1000 ms, a look at 1900 still keeps it, since 900 is not above the limit;
    // the next look, at about 2150, replaces it with the quiet state.
    if (lastReport_ < 0 || NowMs() - lastReport_ > kSilentMs) {
        TState quiet;
        quiet.bridge = true; // running, but not (yet) reporting: nothing known of olad
        set(quiet);
    }
}

void TDmxStatus::set(const TState &state)
{
    if (state == state_)
        return;
    // Both comparisons need the old state, so they come before the assignment. Going from 40 to 41
    // frames/s with olad connected changes the text but not the link, and only Changed is emitted.
    const bool textChanged = TextOf(state) != TextOf(state_);
    const bool linkChanged = state.bridge != state_.bridge || state.olad != state_.olad;
    state_ = state;
    if (textChanged)
        emit Changed(Text());
    if (linkChanged)
        emit LinkChanged(state_.olad ? QString("DMX: olad connected") : Text());
}

QString TDmxStatus::Text() const
{
    return TextOf(state_);
}

QString TDmxStatus::TextOf(const TState &s)
{
    if (!s.bridge)
        return "DMX: bridge not running";
    if (!s.olad)
        return "DMX: bridge running, olad not connected";
    return QString("DMX: olad connected, %1 universe%2, %3 frames/s")
        .arg(s.universes)
        .arg(s.universes == 1 ? "" : "s")
        .arg(s.framesPerSecond);
}

TDmxStatus *AddDmxStatusPanel(QStatusBar *bar, QObject *owner)
{
    // The fixture library (for the DMX Patch) is read off the main thread from now on.
    gx::fixtures::TLibrary::Shared();
    auto *status = new TDmxStatus(owner);
    // The label takes its first text directly, because the look made in the constructor ran before
    // anything was connected to Changed.
    auto *panel = new QLabel(status->Text(), bar);
    panel->setObjectName("dmxStatus");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setToolTip("The DMX bridge and olad (Tools > DMX Monitor shows the levels)");
    bar->addPermanentWidget(panel);
    QObject::connect(status, &TDmxStatus::Changed, panel, &QLabel::setText);
    return status;
}
