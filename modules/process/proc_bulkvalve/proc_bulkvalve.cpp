// LargeGate: a Gate with three channels. Input 1 opens or closes the gate; input
// k (2..4) leaves on output k - 1 only, unchanged while open, as zeros while closed.
#include "gate_state.h"

namespace {

constexpr int kChannels = 3;

class TLargeGate : public gx::gate::TGate {
public:
    explicit TLargeGate(void *hostWindow) : TGate(hostWindow, "LargeGate")
    {
        R().InputCount = kChannels + 1;
        R().OutputCount = kChannels;
        const std::string spectra = gx::NumberedText("Spectrum ", 1, kChannels);
        SetInputNames("Gate status|" + spectra);
        SetOutputNames(spectra);
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (TakeStatus(call))
            return false;
        if (call.output != call.input - 1)
            return false;
        Pass(call.block);
        return true;
    }
};

} // namespace

GX_MODULE(TLargeGate, "PLargeGate|Logic")
