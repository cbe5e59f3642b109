// What modules ask of the host during a pass: another desktop, the next scene,
// another program, a fade time. The callbacks only record; the tick and the
// load timer serve the requests after the pass.
#pragma once

#include <QString>

#include <cstdint>

#include "glimmerax_module.h"

struct TProgramRequest {
    bool Pending = false;
    int32_t Value = 1;
    bool Absolute = false;
};

class THostRequests {
public:
    static THostRequests &Instance();

    QString PendingDesktop;          // empty = none
    bool NextScene = false;
    TProgramRequest Program;
    int32_t FadeTimeReport = -1;     // last report of the current pass
    int32_t FadeTimeOverride = -1;   // used by scene recall while not -1

    void Reset();

    // Brings a program request into range 0..count-1 from the current index.
    static int ResolveProgram(int32_t value, bool absolute, int current, int count);

    // The C callbacks handed to modules.
    static void LoadDesktopCallback(const char *fileName);
    static void NextSceneCallback();
    static void NextProgramCallback();
    static void SetFadeTimeCallback(int32_t milliseconds);
    static void SelectProgramCallback(int32_t indexOrOffset, TGxBool absolute);
};
