// ParallelPort (output): twelve lamps on the eight data lines and four control
// lines of a parallel port. Each arriving block sets its own pin at once and
// drives every unwired pin off.
#include <string>

#include "gx_module_support.h"
#include "parallel_module.h"

namespace {

constexpr int kInputs = 12;
const char *const kInputNames =
    "D0 (pin 2) status|D1 (pin 3) status|D2 (pin 4) status|D3 (pin 5) status|D4 (pin 6) status|"
    "D5 (pin 7) status|D6 (pin 8) status|D7 (pin 9) status|"
    "C3 (pin 17) status|C2 (pin 16) status|C1 (pin 14) status|C0 (pin 1) status";

enum class Command { Leave, On, Off };

// Control bit of inputs 9..12 and whether the port inverts it at the connector
// (then "on", a high pin, clears the bit).
struct ControlLine {
    int bit;
    bool inverted;
};
constexpr ControlLine kControlLines[4] = {{3, true}, {2, false}, {1, true}, {0, true}};

uint8_t Apply(uint8_t reg, int bit, Command command, bool inverted)
{
    if (command == Command::Leave)
        return reg;
    const bool set = (command == Command::On) != inverted;
    return set ? static_cast<uint8_t>(reg | (1u << bit)) : static_cast<uint8_t>(reg & ~(1u << bit));
}

class TParallelLamps : public TParallelPortModule {
public:
    explicit TParallelLamps(void *hostWindow) : TParallelPortModule(hostWindow, "ParallelPort", true)
    {
        R().InputCount = kInputs;
        R().InputNames = kInputNames;
    }

    bool Action(const gx::TActionCall &call) override
    {
        const TDetectedPort *port = Port();
        if (!port)
            return false;
        Command commands[kInputs];
        for (int j = 1; j <= kInputs; ++j) {
            if (!gx::PortWired(call.inputConnections, j))
                commands[j - 1] = Command::Off;
            else if (j == call.input)
                commands[j - 1] = BlockIsOn(call.block) ? Command::On : Command::Off;
            else
                commands[j - 1] = Command::Leave;
        }
        const TSmallPortLink &link = Link();
        const uint16_t base = PortBase(*port);
        uint8_t data = link.Read(base);
        uint8_t control = link.Read(base + 2);
        for (int bit = 0; bit < 8; ++bit)
            data = Apply(data, bit, commands[bit], false);
        for (int c = 0; c < 4; ++c)
            control = Apply(control, kControlLines[c].bit, commands[8 + c], kControlLines[c].inverted);
        link.Write(base, data);
        link.Write(base + 2, control);
        return false;
    }

    // "," port number: the second field; 0 when it is missing or not a number.
    void Open(const char *settingsText) override { portNumber_ = PortNumberField(settingsText, 2); }

    std::string Save() override { return PortNumberText(portNumber_); }
};

void FinishLibrary() {}

} // namespace

GX_MODULE(TParallelLamps, "OParallelPort|Hardware")
GX_MODULE_FINISH(FinishLibrary)
