// What RandomPattern, Random, Counter and Switch share: rising edges of a pulse
// input, the reset input's wiring rule, and each instance's own random source.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "gx_common.h"
#include "gx_module_support.h"

namespace gx::pulse {

// Reads the block and answers true on a rising edge. An off block clears the flag,
// so a pulse that lasts several passes counts once; the host calls once per output
// with the same block, and only the first of those calls sees the edge.
inline bool RisingEdge(bool &high, const TValueBlock *block)
{
    const bool on = BlockIsOn(block);
    const bool rising = on && !high;
    high = on;
    return rising;
}

// A reset input without a wire holds nothing in reset.
inline void ReleaseUnwiredReset(bool &reset, const char *inputConnections, int resetPort)
{
    if (!gx::PortWired(inputConnections, resetPort))
        reset = false;
}

// The numbers of the wired outputs among 1..count.
inline std::vector<int> WiredOutputs(const char *outputConnections, int count)
{
    std::vector<int> wired;
    for (int k = 1; k <= count; ++k)
        if (gx::PortWired(outputConnections, k))
            wired.push_back(k);
    return wired;
}

// One generator per instance, seeded once from the system's entropy source:
// reseeding from a millisecond clock would give two instances that draw in the
// same pass the same numbers.
class TChance {
public:
    TChance()
    {
        try {
            std::random_device device;
            std::seed_seq seed{device(), device(), device(), device()};
            engine_.seed(seed);
        } catch (...) {
            // no entropy source: the clock and this object's address still differ
            std::seed_seq seed{static_cast<unsigned>(ClockMs()),
                               static_cast<unsigned>(reinterpret_cast<uintptr_t>(this))};
            engine_.seed(seed);
        }
    }
    // Uniform in first..last (first <= last).
    int Between(int first, int last)
    {
        return std::uniform_int_distribution<int>(first, last)(engine_);
    }
    // Takes one element out of pool at random; the pool must not be empty.
    int TakeFrom(std::vector<int> &pool)
    {
        const int at = Between(0, static_cast<int>(pool.size()) - 1);
        const int taken = pool[static_cast<size_t>(at)];
        pool.erase(pool.begin() + at);
        return taken;
    }

private:
    std::mt19937 engine_;
};

} // namespace gx::pulse
