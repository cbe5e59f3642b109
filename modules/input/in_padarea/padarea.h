// ScreenStick: the module's state, shared by the exports and the pad in the
// settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"
#include "panelinput_fade.h"

struct StickSettings; // the pad and its buttons while the settings are shown

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    // 0..5119 each; y grows downward, as on the screen.
    uint16_t x = 0;
    uint16_t y = 0;
    gx::SceneFade fade[2]; // x, y
    StickSettings *settings = nullptr;
};

// The settings panel in the details window (a QWidget*).
void ShowStickSettings(TDetails *d, void *parentWindow);
void HideStickSettings(TDetails *d);
// Repaints the pad when the settings are shown and the position moved.
void RedrawPad(TDetails *d);
