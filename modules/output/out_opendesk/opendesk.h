// LoadDesktop: state shared by the exports and the settings panel.
#pragma once

#include <string>

struct OpenDeskPanel; // the settings controls while they are shown

struct TDetails {
    bool edge = false;
    std::string fileName;
    OpenDeskPanel *panel = nullptr;
};

void ShowOpenDeskPanel(TDetails *d, void *parentWindow);
void HideOpenDeskPanel(TDetails *d);
