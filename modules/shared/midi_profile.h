// Controller profiles: QLC+'s MIDI input profiles (.qxi) where installed, plus
// the user's own folder. A profile names a controller's controls and, where it
// has them, the values its LEDs take.
#pragma once

#include <string>
#include <vector>

#include "midi_binding.h"

namespace gxmidi {

struct TProfile {
    std::string name;               // "<Manufacturer> <Model>"
    std::vector<TBinding> controls; // in the file's order, named
};

struct TProfileScan {
    std::vector<TProfile> profiles;   // sorted by name
    std::vector<std::string> problems; // one line per folder or file that could not be read
};

// Where profiles are looked for: GLIMMERAX_MIDI_PROFILES (folders split by ':')
// when set, else /usr/share/qlcplus/inputprofiles, ~/.qlcplus/inputprofiles and
// $XDG_DATA_HOME/Glimmerax/inputprofiles.
std::vector<std::string> ProfileFolders();
// Reads every MIDI profile in the folders (missing folders are no problem).
TProfileScan ScanProfiles(const std::vector<std::string> &folders);
// The profiles of ProfileFolders, read once per library.
const TProfileScan &Profiles();
const TProfile *FindProfile(const TProfileScan &scan, const std::string &name);

} // namespace gxmidi
