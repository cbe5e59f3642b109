// LoadDesktop: the module's state, shared by the exports and the settings panel.
#pragma once

#include <string>

#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox; // the settings controls while they are shown
}

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    bool edge = false;
    std::string fileName;
    gx::panel::TSettingsBox *panel = nullptr;
};

void ShowOpenDeskPanel(TDetails *d, void *parentWindow);
void HideOpenDeskPanel(TDetails *d);
