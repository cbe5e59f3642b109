// Pulse: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox; // the settings controls while they are shown
}

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    int32_t delay = 500;        // milliseconds between pulses
    uint64_t lastPulse = 0;     // ClockMs of the last pulse
    bool pulsedLastPass = false;
    bool pulsedEver = false;    // the first pass after create pulses at once
    gx::panel::TSettingsBox *panel = nullptr;
};

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowTickerPanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideTickerPanel(TDetails *d);
