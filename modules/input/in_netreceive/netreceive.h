// NetworkClient: the module's state, shared by the exports, the TCP client and the panel.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "gx_module_class.h"

#include "net_units.h"
#include "receive_client.h"

struct NetreceivePanel; // the settings controls while they are shown

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint16_t values[gxnet::kChannels] = {}; // value mode: current value per channel
    bool states[gxnet::kChannels] = {};      // binary mode: current state per channel
    bool binary = false;
    int32_t reconnectInterval = 0; // seconds; 0 = never by itself
    uint64_t lastReconnectAttempt = 0;
    std::deque<gxnet::TValueUnit> valueQueue; // received, not yet replayed
    std::deque<uint32_t> maskQueue;
    std::string host;
    std::string portText = "80055";
    std::string partialUnit; // the start of a unit whose rest has not arrived
    std::unique_ptr<TReceiveClient> client;
    NetreceivePanel *panel = nullptr;
};

// Entries a queue may hold; beyond that it is emptied.
constexpr size_t kMaxQueued = 10000;

// Closes the client if it is not closed and connects if a host is set.
void Reconnect(TDetails *d);
// The check box: binary mode on or off, then a fresh connection.
void SetBinaryMode(TDetails *d, bool binary);
// The interval field: a whole number sets the interval, anything else is
// reported and changes nothing.
void SetReconnectIntervalText(TDetails *d, const std::string &text);

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowNetreceivePanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideNetreceivePanel(TDetails *d);
// Shows whether the client is connected, if the panel is shown.
void RefreshNetreceivePanel(TDetails *d);
