// ScreenStick: state shared by the exports, the marker on the module's panel and
// the pad in the settings panel.
#pragma once

#include <cstdint>

#include "glimmerax_module.h"
#include "panelinput_fade.h"

struct StickMarker;   // the override marker on the module's panel
struct StickSettings; // the pad and its buttons while the settings are shown

struct TDetails {
    // 0..5119 each; y grows downward, as on the screen.
    uint16_t x = 0;
    uint16_t y = 0;
    bool manualOverride = false;
    gx::SceneFade fade[2]; // x, y
    THostServices services{};
    bool markerHidden = false;
    StickMarker *marker = nullptr;
    StickSettings *settings = nullptr;
};

void CreateStickMarker(TDetails *d, void *hostWindow);
void FreeStickMarker(TDetails *d);
void ShowStickOverride(TDetails *d);

// The settings panel in the details window (a QWidget*).
void ShowStickSettings(TDetails *d, void *parentWindow);
void HideStickSettings(TDetails *d);
// Repaints the pad when the settings are shown and the position moved.
void RedrawPad(TDetails *d);
