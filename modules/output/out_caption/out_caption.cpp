// Label: no ports and no state; it only carries its title as a caption on the
// desktop.
#include "gx_module_class.h"

namespace {

class TLabel : public gx::TModuleBase {
public:
    explicit TLabel(void *hostWindow) : TModuleBase(hostWindow, "Label")
    {
        R().Width = 80;
        R().Data = nullptr; // no state of its own
    }

    bool Action(const gx::TActionCall &) override { return false; }
};

} // namespace

GX_MODULE(TLabel, "OLabel")
