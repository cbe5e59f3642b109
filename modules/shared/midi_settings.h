// The settings text of MIDI In and MIDI Out:
//   <port>|<channel>|<profile>|<binding 1>|...|<binding 16>
// port: the port's name ("" = every port for MIDI In, none for MIDI Out);
// channel: "any" or 1..16; profile: a controller profile's name, optionally
// "@N" for the control the first port takes (1 = the profile's first); a
// binding as midi_binding.h writes it. When every binding is empty and a
// profile is named, the profile fills them.
#pragma once

#include <array>
#include <string>

#include "midi_binding.h"
#include "midi_profile.h"

namespace gxmidi {

constexpr int kPorts = 16;

struct TMidiSettings {
    std::string port;
    uint8_t channel = 0;
    std::string profile; // as written, with its "@N"
    std::array<TBinding, kPorts> bindings;
};

// Reads text into s; problems (a binding or channel it cannot read, a profile
// that is not there) are reported through the common unit and leave that part
// as it was; answers false when something was reported.
bool ReadSettings(const std::string &text, TMidiSettings &s);
std::string SettingsText(const TMidiSettings &s);

// Fills every binding from the profile, from its control `first` (1-based) on.
// False when the profile is not among the scanned ones.
bool ApplyProfile(const TProfileScan &scan, const std::string &profileText, TMidiSettings &s);

// The port names of a module: the bindings' names, else "<prefix> N".
std::string PortNames(const TMidiSettings &s, const std::string &prefix);

// "<port>", "<port> (not connected)" or the like, for the settings panel.
std::string PortStatus(const std::string &port, bool open, const std::string &openNames);

} // namespace gxmidi
