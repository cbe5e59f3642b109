// RtMidi objects for the chosen system, and ports found by name. Used only on
// the keeper threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <RtMidi.h>

namespace gx::midi {

RtMidi::Api ChosenApi();

// RtMidi's JACK output frees its ring buffers before it closes its JACK client,
// so a process callback running in between reads freed memory (seen as a crash
// in jack_ringbuffer_peek). A JACK output is therefore closed (its port gone,
// the callback then touches nothing) and kept until the process ends, never
// destroyed; other outputs are destroyed as usual.
struct TOutRelease {
    void operator()(RtMidiOut *out) const;
};
using TOutPtr = std::unique_ptr<RtMidiOut, TOutRelease>;

// null when the system cannot be reached (no ALSA sequencer, say).
std::unique_ptr<RtMidiIn> NewIn();
TOutPtr NewOut();
// The ports a lister sees, without our own.
std::vector<std::string> ListPorts(RtMidi &lister);
// Opens the port of that name on m; false when it is not (or no longer) there.
bool OpenByName(RtMidi &m, const std::string &name, const std::string &ownPortName);
// Of names, the one `wanted` finds: an exact match first, else the first match.
const std::string *FindWanted(const std::vector<std::string> &names, const std::string &wanted);
uint64_t SteadyNowNs();

} // namespace gx::midi
