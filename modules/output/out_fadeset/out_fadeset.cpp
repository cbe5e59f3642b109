// FadeTime: sets the fade time of scene recalls to the average interval between
// the last pulses (up to 20 of them), while active.
#include <deque>
#include <string>

#include "gx_common.h"
#include "gx_module_class.h"
#include "rising_edge.h"

namespace {

// Twenty stamps bound at most 19 intervals, the longest span the average covers.
constexpr size_t MaxStamps = 20;

// Whether field 2 of the connection list, trimmed, is empty (input 2 unwired).
bool SecondEntryEmpty(const char *connections)
{
    std::string list = connections ? connections : "";
    // Drops field 1, so that the next call yields field 2: "a| " gives " ", which counts as empty.
    NextItem(list, '|');
    const std::string entry = NextItem(list, '|');
    return entry.find_first_not_of(" \t") == std::string::npos;
}

class TFadeTime : public gx::TModuleBase {
public:
    explicit TFadeTime(void *hostWindow) : TModuleBase(hostWindow, "FadeTime")
    {
        R().InputCount = 2;
        R().InputNames = "Load pulse|Active status";
        OfferServices();
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input == 2) {
            active_ = BlockIsOn(call.block);
            return false;
        }
        if (call.input != 1)
            return false;
        if (gx::RisingEdge(edge_, call.block))
            AddStamp(ClockMs());
        // With input 2 unwired no block would ever switch the module on, so the first block on
        // input 1 does; active_ then stays set until input 2 delivers an off block.
        if (!active_)
            active_ = SecondEntryEmpty(call.inputConnections);
        // Runs for every block on input 1, not just on a pulse, and passes 0 until two pulses have
        // been stamped.
        if (active_ && R().Services->SetFadeTime)
            R().Services->SetFadeTime(average_);
        return false;
    }

private:
    void AddStamp(uint64_t now)
    {
        if (stamps_.size() == MaxStamps)
            stamps_.pop_front();
        stamps_.push_back(now);
        if (stamps_.size() < 2) {
            average_ = 0;
            return;
        }
        int64_t sum = 0;
        // Unsigned 32-bit subtraction keeps an interval right when the low word wraps between two
        // stamps. Stamps 1000, 1500 and 2100 give (500 + 600) / 2 = 550; the division drops any
        // fraction.
        for (size_t k = 1; k < stamps_.size(); ++k)
            sum += static_cast<uint32_t>(static_cast<uint32_t>(stamps_[k]) - static_cast<uint32_t>(stamps_[k - 1]));
        average_ = static_cast<int32_t>(sum / static_cast<int64_t>(stamps_.size() - 1));
    }

    bool edge_ = false;
    bool active_ = false;
    std::deque<uint64_t> stamps_; // oldest first
    int32_t average_ = 0;
};

} // namespace

GX_MODULE(TFadeTime, "OFadeTime|Scene Control")
