// NetworkServer: the module's state, shared by the exports, the TCP server and the panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gx_module_class.h"

#include "net_units.h"
#include "send_server.h"

struct NetsendPanel; // the settings controls while they are shown

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint16_t lastValues[gxnet::kChannels] = {}; // value mode: last value sent per input
    bool states[gxnet::kChannels] = {};          // binary mode: on/off per input
    uint32_t lastMask = 0;                       // binary mode: last mask sent
    bool binary = false;
    std::string portText = "80055";
    std::string bindAddress; // empty: every interface
    std::unique_ptr<TSendServer> server;
    NetsendPanel *panel = nullptr;
};

// Closes the server if it is open and listens on the port and address of the
// settings; a port text that names no port is reported and leaves it closed.
void RestartServer(TDetails *d);
// What a newly accepted client receives: the whole current state of the mode.
std::string FullState(const TDetails &d);

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowNetsendPanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideNetsendPanel(TDetails *d);
// Shows whether the server listens, if the panel is shown.
void RefreshNetsendPanel(TDetails *d);
