// NextScene: asks the host for the next scene on every rising edge.
#include "gx_module_class.h"
#include "rising_edge.h"

namespace {

class TNextScene : public gx::TModuleBase {
public:
    explicit TNextScene(void *hostWindow) : TModuleBase(hostWindow, "NextScene")
    {
        R().InputCount = 1;
        R().InputNames = "Load next scene pulse";
        OfferServices();
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (gx::RisingEdge(edge_, call.block) && R().Services->NextScene)
            R().Services->NextScene();
        return false;
    }

private:
    bool edge_ = false;
};

} // namespace

GX_MODULE(TNextScene, "ONextScene|Scene Control")
