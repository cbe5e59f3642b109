// Panel: eight straight-through channels; input k leaves on output k, unchanged.
#include "gx_module_class.h"
#include "gx_module_support.h"

namespace {

constexpr int kChannels = 8;

class TPanel : public gx::TModuleBase {
public:
    explicit TPanel(void *hostWindow) : TModuleBase(hostWindow, "Panel")
    {
        R().MinHeight = 56;
        R().TitleTop = 64; // title below the ports
        R().OutputsTop = 32;
        R().InputCount = kChannels;
        R().OutputCount = kChannels;
        SetInputNames(gx::NumberedText("Spectrum ", 1, kChannels));
        SetOutputNames(gx::NumberedText("Spectrum ", 1, kChannels));
        R().Data = nullptr; // no state of its own
    }

    bool Action(const gx::TActionCall &call) override { return call.output == call.input; }
};

} // namespace

GX_MODULE(TPanel, "PPanel|Panels")
