// BPMPulse: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox; // the settings controls while they are shown
}

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint64_t lastPulse = 0;    // ClockMs of the last pulse (create sets it)
    bool reset = true;         // in reset until the reset input says otherwise
    bool pulseOnReset = true;  // "Pulse on reset"
    gx::panel::TSettingsBox *panel = nullptr;
};

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowTempoTickPanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideTempoTickPanel(TDetails *d);
