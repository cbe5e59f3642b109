// LoadDesktop: the module's state, shared by the exports and the settings panel.
#pragma once

#include <string>

#include "gx_module_class.h"

struct OpenDeskPanel; // the settings controls while they are shown

struct TDetails : gx::TModuleBase {
    explicit TDetails(void *hostWindow);
    bool Action(const gx::TActionCall &call) override;
    void Show(void *parentWindow) override;
    void Hide() override;
    void Open(const char *settingsText) override;
    std::string Save() override;

    bool edge = false;
    std::string fileName;
    OpenDeskPanel *panel = nullptr;
};

void ShowOpenDeskPanel(TDetails *d, void *parentWindow);
void HideOpenDeskPanel(TDetails *d);
