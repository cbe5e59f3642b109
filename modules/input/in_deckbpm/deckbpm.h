// BPMStudio: the module's state, shared by the exports and the settings panel.
// The polling thread is reached only through the functions below, so that this
// header stays free of Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gx_module_class.h"

class TThreadBPM;
struct TThreadStop {
    void operator()(TThreadBPM *thread) const; // stops it and waits for it
};
using TThreadBPMPtr = std::unique_ptr<TThreadBPM, TThreadStop>;

TThreadBPMPtr StartThreadBPM(const std::string &server, int32_t intervalMs);
uint16_t ThreadResult(const TThreadBPM &thread);

namespace gx::panel {
struct TSettingsBox; // the settings controls while they are shown
}

struct TDetails : gx::TModuleBase {
    explicit TDetails(void *hostWindow);
    ~TDetails() override;
    bool Action(const gx::TActionCall &call) override;
    void Show(void *parentWindow) override;
    void Hide() override;
    void Open(const char *settingsText) override;
    std::string Save() override;

    // Stores changed settings and restarts the thread; unchanged ones do nothing.
    void Apply(const std::string &newServer, int32_t newInterval);

    std::string server;
    int32_t interval = 100; // ms
    TThreadBPMPtr thread;   // none while the server is empty
    gx::panel::TSettingsBox *panel = nullptr;
};
