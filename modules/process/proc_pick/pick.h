// Select: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox;
}

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    int32_t left = 1;     // first position of the band, 1..1024
    int32_t right = 1024; // last position, left..1024
    gx::panel::TSettingsBox *panel = nullptr;
};

// Moving a limit past the other one drags the other along, so left <= right.
void SetLeftLimit(TDetails *d, int32_t left);
void SetRightLimit(TDetails *d, int32_t right);

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowSelectPanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideSelectPanel(TDetails *d);
