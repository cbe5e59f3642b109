// ParallelPortMultiplex: 32 lamps behind a parallel port, eight per group. When
// the last input of a group arrives, the group's eight states go onto the data
// lines and the group's control pin rises, the moment the external latch takes
// them over; every update first lowers all four control pins.
#include <string>

#include "gx_module_support.h"
#include "parallel_module.h"

namespace {

constexpr int kLights = 32;

// Control register with all four control pins low: bit 2 clear, bits 0, 1 and 3
// set (the port inverts those three at the connector).
uint8_t AllPinsLow(uint8_t control)
{
    return static_cast<uint8_t>((control & ~0x04u) | 0x0Bu);
}

// Raises the pin of group 0..3: pin 1 (bit 0), pin 14 (bit 1), pin 16 (bit 2,
// not inverted), pin 17 (bit 3).
uint8_t RaiseGroupPin(uint8_t control, int group)
{
    if (group == 2)
        return static_cast<uint8_t>(control | 0x04u);
    return static_cast<uint8_t>(control & ~(1u << group));
}

// The list shows the ports found at the last create.
class TParallelMultiplex : public TParallelPortModule {
public:
    explicit TParallelMultiplex(void *hostWindow)
        : TParallelPortModule(hostWindow, "ParallelPortMultiplex", false)
    {
        R().InputCount = kLights;
        R().InputNames = names_;
    }

    ~TParallelMultiplex() override { gx::FreeText(names_); }

    bool Action(const gx::TActionCall &call) override
    {
        const TDetectedPort *port = Port();
        const int k = call.input;
        if (!port || k < 1 || k > kLights)
            return false;
        lights_[k - 1] = BlockIsOn(call.block);
        if (k % 8 != 0)
            return false;
        const int group = k / 8 - 1;
        uint8_t data = 0;
        for (int i = 0; i < 8; ++i)
            if (lights_[8 * group + i])
                data = static_cast<uint8_t>(data | (1u << i));
        const TSmallPortLink &link = Link();
        const uint16_t base = PortBase(*port);
        link.Write(base, data);
        link.Write(base + 2, AllPinsLow(link.Read(base + 2)));
        link.Write(base + 2, RaiseGroupPin(link.Read(base + 2), group));
        return false;
    }

    // "," port number: the second field; 0 when it is missing or not a number.
    void Open(const char *settingsText) override { portNumber_ = PortNumberField(settingsText, 2); }

    std::string Save() override { return PortNumberText(portNumber_); }

private:
    char *names_ = gx::NumberedNames("Light ", 1, kLights, " status");
    bool lights_[kLights] = {};
};

void FinishLibrary() {}

} // namespace

GX_MODULE(TParallelMultiplex, "OParallelPortMultiplex|Hardware")
GX_MODULE_FINISH(FinishLibrary)
