// Chart: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"

namespace gx {
struct SettingsPanel; // the settings controls while they are shown
}

constexpr int32_t kMaxChartDelay = 10000; // ms; the panel's range

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    TValueBlock chart{}; // the history, position 1024 newest
    int32_t delay = 0;   // ms between moves; 0 = one move per pass
    uint64_t lastShift = 0; // ClockMs of the last move
    gx::SettingsPanel *panel = nullptr;
};

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowChartPanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideChartPanel(TDetails *d);
