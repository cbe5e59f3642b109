// Double: eight channels, each sent unchanged to two outputs: input k leaves on
// outputs k and k + 8.
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

constexpr int kChannels = 8;

class TDouble : public gx::TModuleBase {
public:
    explicit TDouble(void *hostWindow) : TModuleBase(hostWindow, "Double")
    {
        R().InputCount = kChannels;
        R().OutputCount = 2 * kChannels;
        const std::string names = gx::NumberedText("Spectrum ", 1, kChannels);
        SetInputNames(names);
        SetOutputNames(names + names);
        R().Data = nullptr; // no state of its own
    }

    bool Action(const gx::TActionCall &call) override
    {
        return call.output == call.input || call.output == call.input + kChannels;
    }
};

} // namespace

GX_MODULE(TDouble, "PDouble|Panels")
