// ParallelPort (input): nine input pins of a parallel port as on/off signals.
// A status line reads on while its pin is pulled low, a control line while its
// pin is high; the port inverts S7, C3, C1 and C0 at the connector. The control
// pins are read from the port's registers directly (the driver's read gives
// back the value last written); where that is not allowed, those four outputs
// send 0 and the status bar says once why.
#include <string>

#include "gx_module_support.h"
#include "parallel_module.h"

namespace {

constexpr int kOutputs = 9;

struct Pin {
    bool control; // else the status register
    int bit;
    bool onWhenSet;
};
constexpr Pin kPins[kOutputs] = {
    {false, 7, true},  // S7 (pin 11)
    {false, 6, false}, // S6 (pin 10)
    {false, 5, false}, // S5 (pin 12)
    {false, 4, false}, // S4 (pin 13)
    {true, 3, false},  // C3 (pin 17)
    {true, 2, true},   // C2 (pin 16)
    {true, 1, false},  // C1 (pin 14)
    {true, 0, false},  // C0 (pin 1)
    {false, 3, false}, // S3 (pin 15)
};

class TParallelPins : public TParallelPortModule {
public:
    explicit TParallelPins(void *hostWindow) : TParallelPortModule(hostWindow, "ParallelPort", true)
    {
        R().OutputCount = kOutputs;
        R().OutputNames = "S7 (pin 11) status|S6 (pin 10) status|S5 (pin 12) Status|S4 (pin 13) status|"
                          "C3 (pin 17) status|C2 (pin 16) status|C1 (pin 14) status|C0 (pin 1) status|"
                          "S3 (pin 15) status";
    }

    bool Action(const gx::TActionCall &call) override
    {
        const TDetectedPort *port = Port();
        if (!port || call.output < 1 || call.output > kOutputs) {
            FillBlock(call.block, 0);
            return true;
        }
        const uint16_t base = PortBase(*port);
        const Pin &pin = kPins[call.output - 1];
        uint8_t bits = 0;
        // The control register's read through the driver is the value last
        // written, not the pins: where the pins cannot be read (said once in
        // the status bar), those outputs send 0 rather than a fixed level.
        bool readable = true;
        if (pin.control)
            readable = Link().ReadControlPins(base + 2, bits);
        else
            bits = Link().Read(base + 1);
        if (!readable) {
            FillBlock(call.block, 0);
            return true;
        }
        const bool set = ((bits >> pin.bit) & 1u) != 0;
        FillBlock(call.block, set == pin.onWhenSet ? GX_VALUE_MAX : 0);
        return true;
    }

    // The port number, first field.
    void Open(const char *settingsText) override { portNumber_ = PortNumberField(settingsText, 1); }

    std::string Save() override { return gx::Decimal(portNumber_); }
};

void FinishLibrary() {}

} // namespace

GX_MODULE(TParallelPins, "IParallelPort|Hardware")
GX_MODULE_FINISH(FinishLibrary)
