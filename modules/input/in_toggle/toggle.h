// Switch: state shared by the exports and the Qt side.
#pragma once

#include <cstdint>

#include "key_binding.h"

struct ToggleFace;     // the face and override marker on the module panel
struct ToggleSettings; // the settings panel while it is shown

struct TDetails {
    bool on = false;
    int32_t group = 0; // 0 = no group
    TKeyBinding binding;
    bool manualOverride = false; // scenes leave the switch alone
    bool markerShown = true;
    ToggleFace *face = nullptr;
    ToggleSettings *settings = nullptr;
};

// Sets the switch; turning it on turns off every other Switch of its group in
// the process.
void SetSwitchOn(TModuleRecord *r, bool on);
void ToggleOverride(TDetails *d);

// Qt side (toggle_panel.cpp).
void BuildToggleFace(TModuleRecord *r, void *hostWindow);
void FreeToggleFace(TDetails *d);
void ShowToggleState(TDetails *d);
void ShowToggleBinding(TDetails *d);
void ShowToggleOverride(TDetails *d);
void ShowToggleSettings(TDetails *d, void *parentWindow);
void HideToggleSettings(TDetails *d);
