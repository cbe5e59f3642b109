// Connection: a single junction point that passes its input through unchanged.
#include "gx_module_class.h"

namespace {

class TConnection : public gx::TModuleBase {
public:
    explicit TConnection(void *hostWindow) : TModuleBase(hostWindow, "C")
    {
        R().MinHeight = 56;
        R().TitleTop = 64; // title below the ports
        R().OutputsTop = 32;
        R().InputCount = 1;
        R().OutputCount = 1;
        R().InputNames = "Spectrum";
        R().OutputNames = "Spectrum";
        R().Data = nullptr; // no state of its own
    }

    bool Action(const gx::TActionCall &) override { return true; }
};

} // namespace

GX_MODULE(TConnection, "PConnection|Panels")
