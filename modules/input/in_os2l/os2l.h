// OS2L: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gx_module_class.h"
#include "os2l_cells.h"
#include "os2l_dnssd.h"
#include "os2l_server.h"

namespace gx::panel {
struct TSettingsBox;
}

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    int32_t port = 0; // as set; 0 = a free port (the server knows which)
    gx::os2l::TCells cells;
    std::unique_ptr<gx::os2l::TServer> server;
    std::unique_ptr<gx::os2l::TAdvertisement> advertisement;
    // As of the last pass.
    uint32_t seenBeats = 0;
    uint32_t seenPresses[gx::os2l::kButtons] = {};
    bool beatNow = false;
    bool barNow = false;
    uint16_t tempoNow = 0;
    bool buttonNow[gx::os2l::kButtons] = {};
    gx::panel::TSettingsBox *panel = nullptr;

    // Listens on `newPort` (0: a free one) and announces it; reports a port that cannot be had.
    void Listen(int32_t newPort);
};

void ShowOs2lPanel(TDetails *d, void *parentWindow);
void HideOs2lPanel(TDetails *d);
