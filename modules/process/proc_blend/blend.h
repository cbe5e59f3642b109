// Fade: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>

#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox;
}

enum class TFadeDirection : uint8_t { Holding = 0, FadingIn = 1, FadingOut = 2 };

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    TFadeDirection direction = TFadeDirection::Holding;
    uint16_t level = 0;        // value scale
    int32_t fadeTime = 1000;   // ms for the whole range, at least 1
    int32_t lastStep = 0;      // value units of the last step
    uint64_t lastStepTime = 0; // ClockMs of the last step
    bool stepped = false;      // whether a step has been timed since create
    gx::panel::TSettingsBox *panel = nullptr;
};

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowFadePanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideFadePanel(TDetails *d);
