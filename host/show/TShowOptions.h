// What the show reads from the application's settings. The settings object of
// the run is one (it derives from this); the show finds it through
// GxShowOptions() and never looks above itself for it.
#pragma once

struct TShowOptions {
    bool AlwaysFinishFades = false; // a scene change waits for the running fade
};

// The options of the run; null when there are none.
TShowOptions *GxShowOptions();
void SetGxShowOptions(TShowOptions *options);
