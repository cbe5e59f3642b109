// BeatStabilize: regenerates a steady pulse at the average period of the last
// twenty beats, so a missed or early beat does not break the rhythm. While its
// "Active status" is off the incoming pulses pass through unchanged.
#include <algorithm>
#include <cstdint>
#include <string>

#include "gx_common.h"
#include "gx_module_class.h"

namespace {

constexpr int kHistory = 20; // beat times averaged

// Field `port` (1-based) of a connection list, blanks trimmed, is empty.
bool FieldBlank(const char *connections, int port)
{
    std::string list = connections ? connections : "";
    std::string field;
    for (int k = 1; k <= port; ++k)
        NextItem(list, '|', field);
    return std::none_of(field.begin(), field.end(), [](unsigned char c) { return c > ' '; });
}

class TBeatStabilize : public gx::TModuleBase {
public:
    explicit TBeatStabilize(void *hostWindow) : TModuleBase(hostWindow, "BeatStabilize")
    {
        R().InputCount = 2;
        R().OutputCount = 1;
        R().InputNames = "Pulse|Active status";
        R().OutputNames = "Stabilized pulse";
        OfferServices(); // filled by the host; this module asks nothing of it
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input == 2) {
            active_ = BlockIsOn(call.block);
            return false;
        }
        const uint64_t now = ClockMs();
        if (BlockIsOn(call.block)) {
            if (!inputHigh_) {
                inputHigh_ = true;
                AddBeat(now);
            }
        } else {
            inputHigh_ = false;
        }

        // The generator keeps its phase whether or not the module is active.
        bool fire = false;
        if (averagePeriod_ > 0 && static_cast<int64_t>(now - lastPulse_) >= averagePeriod_) {
            lastPulse_ = now;
            fire = true;
        }

        // Without a wire on "Active status" the module is active.
        if (!active_)
            active_ = FieldBlank(call.inputConnections, 2);
        if (!active_)
            return true; // the incoming pulse passes through unchanged
        FillBlock(call.block, fire ? GX_VALUE_MAX : 0);
        return true;
    }

private:
    void AddBeat(uint64_t now)
    {
        if (count_ == kHistory)
            std::copy(beats_ + 1, beats_ + kHistory, beats_);
        else
            ++count_;
        beats_[count_ - 1] = now;
        // The intervals between successive beats sum to newest - oldest.
        averagePeriod_ = count_ < 2 ? 0
                                    : static_cast<int32_t>(static_cast<int64_t>(beats_[count_ - 1] - beats_[0]) /
                                                           (count_ - 1));
    }

    uint64_t beats_[kHistory] = {}; // oldest first
    int32_t count_ = 0;
    int32_t averagePeriod_ = 0; // milliseconds, 0 = no tempo yet
    bool inputHigh_ = false;
    uint64_t lastPulse_ = 0; // ClockMs of the last generated pulse
    bool active_ = false;
};

} // namespace

GX_MODULE(TBeatStabilize, "PBeatStabilize|Pulse Control")
