// Link: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "beat_window.h"
#include "gx_module_class.h"
#include "link_session.h"

namespace gx::panel {
struct TSettingsBox;
}

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    bool enabled = true;
    int32_t quantum = 4; // beats per bar, 1..16
    std::unique_ptr<gx::TLinkSession> session;
    gx::TPassSpacing spacing;
    gx::TBeatEdge edge;
    // This pass's outputs.
    bool beatNow = false;
    bool barNow = false;
    uint16_t tempoNow = 0;
    uint16_t phaseNow = 0;
    // Propose BPM: the last value heard, and one waiting for the next pass.
    int32_t heardTempo = -1;
    int32_t pendingTempo = 0;
    gx::panel::TSettingsBox *panel = nullptr;

    // Joins or leaves the session (never from the pass).
    void SetEnabled(bool on);
};

void ShowLinkPanel(TDetails *d, void *parentWindow);
void HideLinkPanel(TDetails *d);
