// OSC In: the module's state, shared by the exports, liblo's server thread and
// the settings panel.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include <lo/lo.h>

#include "gx_module_class.h"

namespace gxosc {

constexpr int kPorts = 16;
inline constexpr const char *kDefaultPort = "8000";

// One output's address pattern; ints arrive as 0..127 unless int5119 says 0..5119.
struct TPattern {
    std::string address; // "" = unused
    bool wideInts = false;
};

} // namespace gxosc

struct OscInPanel;

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;
    void SetOutputNamesFrom();

    std::string portText = gxosc::kDefaultPort;
    // Read by liblo's thread for every message; changed on the main thread
    // under patternMutex (the server thread may wait, the pass never does).
    std::mutex patternMutex;
    std::array<gxosc::TPattern, gxosc::kPorts> patterns;
    std::array<std::atomic<uint16_t>, gxosc::kPorts> values{};
    std::atomic<int> learning{0};         // 1-based output waiting for an address
    std::atomic<bool> learnedReady{false};
    std::mutex learnedMutex;
    std::string learned;                  // the address that arrived while learning
    std::atomic<uint64_t> received{0}, ignored{0};
    lo_server_thread server = nullptr;
    int listeningPort = 0;
    bool listenTried = false; // once true, only a new port listens again
    OscInPanel *panel = nullptr;
};

// Listens on the port the settings name (again); reports when it cannot.
void Listen(TDetails *d);
void StopListening(TDetails *d);
void ApplySettingsText(TDetails *d, const std::string &text);
std::string SettingsText(TDetails *d);

void ShowOscInPanel(TDetails *d, void *parentWindow);
void HideOscInPanel(TDetails *d);
void RefreshOscInPanel(TDetails *d);
