// Event: lets a spectrum through only in passes in which it differs from the
// block that arrived before it.
#include <cstring>

#include "gx_common.h"
#include "gx_module_class.h"

namespace {

class TEvent : public gx::TModuleBase {
public:
    explicit TEvent(void *hostWindow) : TModuleBase(hostWindow, "Event")
    {
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = "Input spectrum";
        R().OutputNames = "Periodic output spectrum";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (std::memcmp(&last_, call.block, sizeof last_) == 0)
            return false;
        std::memcpy(&last_, call.block, sizeof last_);
        return true;
    }

private:
    TValueBlock last_ = {}; // zeros at first, so the first non-zero block goes out
};

} // namespace

GX_MODULE(TEvent, "PEvent")
