// OSC Out settings panel: host, UDP port and an address per input; "Update"
// hands the settings text to the module.
#pragma once

#include <functional>
#include <string>

struct OscOutPanel;

OscOutPanel *ShowOscOutPanel(void *parentWindow, const std::string &settingsText,
                             std::function<void(const std::string &)> apply);
void HideOscOutPanel(OscOutPanel *&panel);
