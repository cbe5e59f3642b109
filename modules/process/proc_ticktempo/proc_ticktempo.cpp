// PulseBPM: measures the tempo of the incoming pulses over the last minute and
// sends it as beats per minute times ten.
#include <algorithm>
#include <cstdint>

#include "gx_common.h"
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

constexpr int kHistory = 511;        // pulse times kept
constexpr uint64_t kWindowMs = 60000; // pulses older than this no longer count

class TPulseBpm : public gx::TModuleBase {
public:
    explicit TPulseBpm(void *hostWindow) : TModuleBase(hostWindow, "PulseBPM")
    {
        R().InputCount = 2;
        R().OutputCount = 1;
        R().InputNames = "Beat pulse|Reset status";
        R().OutputNames = "BPM value";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input == 2) {
            reset_ = BlockIsOn(call.block);
            if (reset_)
                count_ = 0; // the history is forgotten
            return false;
        }
        if (!gx::PortWired(call.inputConnections, 2))
            reset_ = false;
        const uint64_t now = ClockMs();
        if (BlockIsOn(call.block)) {
            if (!inputHigh_) {
                inputHigh_ = true;
                AddPulse(now);
            }
        } else {
            inputHigh_ = false;
        }
        FillBlock(call.block, Tempo(now));
        return true;
    }

private:
    void AddPulse(uint64_t now)
    {
        if (count_ < kHistory)
            ++count_;
        // The oldest falls off when the history is full.
        std::copy_backward(pulses_, pulses_ + count_ - 1, pulses_ + count_);
        pulses_[0] = now;
    }

    // Mean tempo of the pulses of the last minute, beats per minute times ten.
    uint16_t Tempo(uint64_t now) const
    {
        int k = 0;
        while (k < count_ && now - pulses_[k] <= kWindowMs)
            ++k;
        if (k < 2)
            return 0;
        const uint64_t span = pulses_[0] - pulses_[k - 1];
        // Pulses that all share one millisecond come faster than any tempo the
        // scale holds: read them as its top, like pulses a millisecond apart.
        if (span == 0)
            return GX_VALUE_MAX;
        const double tempo = 60000.0 / static_cast<double>(span) * (k - 1) * 10;
        return tempo >= GX_VALUE_MAX ? GX_VALUE_MAX : static_cast<uint16_t>(tempo);
    }

    bool reset_ = false;
    bool inputHigh_ = false;
    uint64_t pulses_[kHistory] = {}; // rising edges, newest first
    int32_t count_ = 0;
};

} // namespace

GX_MODULE(TPulseBpm, "PPulseBPM|Pulse Control")
GX_MODULE_FINISH(gx::NothingToFinish)
