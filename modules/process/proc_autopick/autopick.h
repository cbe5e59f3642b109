// AutoSelect: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox;
}

constexpr int kPairs = 4;
constexpr int kAutoSelectInputs = 2 * kPairs;

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    // The last block of each input that counted as a change.
    TValueBlock stored[kAutoSelectInputs] = {};
    int32_t selectedPair = 1;      // 1..4
    int32_t triggerDifference = 3; // 1..512, in the 0-512 display scale
    gx::panel::TSettingsBox *panel = nullptr;
};

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowAutoSelectPanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideAutoSelectPanel(TDetails *d);
