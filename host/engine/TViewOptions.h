// What the desktop's views read from the application's settings: the data-flow
// display, wires and hidden modules. The
// settings object of the run is one (it derives from this); the engine finds it
// through GxViewOptions() and never looks above itself for it.
#pragma once

#include <cstdint>

struct TViewOptions {
    int32_t IntervalGraphics = 1; // ms between two repaints of a port; 1 = every value
    bool PaintUnpoweredLines = true;
    bool PaintPoweredLines = false;
    bool PaintHighlightedLines = true;
    bool ShowHiddenModules = false;
    bool VisualiseDataFlow = true;
    bool VisualiseUsingAllPossibleShades = false;
    int16_t DisplayValues = 512;
};

// The options of the run; null when there are none (the defaults apply then
// only where a caller says so).
TViewOptions *GxViewOptions();
void SetGxViewOptions(TViewOptions *options);
