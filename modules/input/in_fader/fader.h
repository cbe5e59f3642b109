// Level: the module's state, shared by the exports and the on-panel slider.
#pragma once

#include <cstdint>

#include "gx_module_class.h"
#include "panelinput_fade.h"

struct LevelPanel; // the slider on the module's panel

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint16_t value = 0; // 0..5119; the slider's top end is 5119
    gx::SceneFade fade;
    LevelPanel *panel = nullptr;
};

// Builds the slider on the module's panel (a QWidget*); nothing without a window.
void CreateLevelPanel(TDetails *d, void *hostWindow);
void FreeLevelPanel(TDetails *d);
// The slider follows the value; repaints only when it moved.
void ShowLevelValue(TDetails *d);
