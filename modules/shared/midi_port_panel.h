// The settings panel of the MIDI clock modules: one port, picked from the
// listed ones or typed, taken with "Update"; a line says whether it is open.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct MidiPortPanel;

// caption: the module's name; ports: the names to pick from; apply gets the
// chosen name; status answers the line shown under it.
MidiPortPanel *ShowMidiPortPanel(void *parentWindow, const char *caption, const std::string &port,
                                 const std::vector<std::string> &ports, const std::string &emptyMeans,
                                 std::function<void(const std::string &)> apply,
                                 std::function<std::string()> status);
void HideMidiPortPanel(MidiPortPanel *&panel);
