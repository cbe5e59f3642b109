// Tap: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>

#include "beat_window.h"
#include "gx_module_class.h"
#include "key_binding.h"
#include "key_controls.h"
#include "tap_tempo.h"

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    int32_t quantum = 4; // beats per bar, 1..16
    TKeyBinding binding;
    gx::TTapTempo tempo;
    gx::TPassSpacing spacing;
    gx::TBeatEdge edge;
    double lastPulseMs = -1e18; // when the last beat pulse went out
    bool beatNow = false;       // this pass's outputs
    bool barNow = false;
    bool inputEdges[4] = {};    // rising-edge flags of Tap, Resync, Double, Half
    gx::TTriggerSettings settings;
};

// Adds "Beats per bar:" with its spin box to the trigger settings box (a QGroupBox*).
void AddTapControls(TDetails *d, void *settingsBox);
