// ProDJLink: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <memory>

#include "djlink_listener.h"
#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox;
}

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    int32_t choice = 0; // 0 = the tempo master, 1..4 = that player
    std::shared_ptr<gx::djlink::TListener> listener; // one per process, shared by the modules
    uint32_t seenBeats[gx::djlink::kMaxDevice + 1] = {}; // per player, as of the last pass
    bool beatNow = false;
    bool barNow = false;
    uint16_t tempoNow = 0;
    int followed = 0; // the player of the last pass (shown in the panel)
    gx::panel::TSettingsBox *panel = nullptr;
};

void ShowProDJLinkPanel(TDetails *d, void *parentWindow);
void HideProDJLinkPanel(TDetails *d);
