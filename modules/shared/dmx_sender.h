// The way DMX levels leave a module library: every level a module changed in a
// pass is queued in the order the pass made the change, and right after the pass
// the library's whole queue goes to the bridge as one batch, in that order, so
// where two modules drive one channel the later one in the pass wins, as it
// would with one message each. Channels 0..255 of the bridge's own output
// universe travel as the level message; every other channel (past 255, or of a
// named universe) in run messages, up to 8 neighbouring channels each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gx::dmx {

// Where a level goes: universe 0 = the universe of the bridge's level message.
struct TLevel {
    uint32_t universe = 0;
    int channel = 0; // counted from 0, 0..511; outside that nothing is sent
    int level = 0;   // 0..255; negative: nothing to send
};

// A module that sends levels; its slots are numbered by the module.
class TSink {
public:
    virtual ~TSink() = default;
    // Where slot's queued level goes, asked when the batch is made.
    virtual TLevel Pending(int slot) const = 0;
    // The batch went out: taken says whether the bridge took this slot's level.
    virtual void Delivered(int slot, bool taken) = 0;
};

// A new sink with this many slots (room is made so that a pass never allocates).
void Join(TSink *sink, size_t slots);
// Queues slot of sink behind everything queued in this pass; the sink queues a
// slot once until Delivered (a slot changed again keeps its place and sends
// what Pending says when the batch is made).
void Queue(TSink *sink, int slot);
// A sink that goes: its queued levels go out now, then it is forgotten.
void Leave(TSink *sink);

} // namespace gx::dmx
