// Fills a module's host callbacks the way the host does after create: the
// desktop request and, for modules with a host-services record, the scene,
// program and fade-time requests.
#pragma once

#include "glimmerax_module.h"

namespace gxtest {

struct HostCallbacks {
    TLoadDesktopProc loadDesktop;
    TNextSceneProc nextScene;
    TNextProgramProc nextProgram;
    TSetFadeTimeProc setFadeTime;
    TSelectProgramProc selectProgram;
};

inline void ConnectHostServices(TModuleRecord *r, const HostCallbacks &c)
{
    r->LoadDesktop = c.loadDesktop;
    if (THostServices *s = r->Services) {
        s->Present = 1;
        s->NextScene = c.nextScene;
        s->NextProgram = c.nextProgram;
        s->SetFadeTime = c.setFadeTime;
        if (s->SelectProgram)
            *s->SelectProgram = c.selectProgram;
    }
}

} // namespace gxtest
