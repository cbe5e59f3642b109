// Gate: input 1 opens or closes the gate; a block at input 2 passes unchanged
// while the gate is open and as zeros while it is closed, so the wire behind a
// closed gate still carries a block every pass.
#include "gate_state.h"

namespace {

class TGateModule : public gx::gate::TGate {
public:
    explicit TGateModule(void *hostWindow) : TGate(hostWindow, "Gate")
    {
        R().InputCount = 2;
        R().OutputCount = 1;
        R().InputNames = "Gate status|Spectrum";
        R().OutputNames = "Spectrum";
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (TakeStatus(call))
            return false;
        Pass(call.block);
        return true;
    }
};

} // namespace

GX_MODULE(TGateModule, "PGate|Logic")
