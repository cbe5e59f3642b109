// What the show reads from the application's settings. The settings object of
// the run is one (it derives from this); the show finds it through
// GxShowOptions() and never looks above itself for it.
#pragma once

#include <cstdint>

struct TShowOptions {
    int32_t Interval = 10;          // the processing clock's period, ms
    bool AlwaysFinishFades = false; // a scene change waits for the running fade
    bool Lock = false;              // the desktop is locked against editing
};

// The options of the run; null when there are none.
TShowOptions *GxShowOptions();
void SetGxShowOptions(TShowOptions *options);
