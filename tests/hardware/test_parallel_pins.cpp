// ParallelPort input: the nine pins read from the emulated port's status and
// control registers.
#include <gtest/gtest.h>

#include "hardware_support.h"
#include "module_harness.h"

using gxtest::EmulatedPort;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

} // namespace

TEST(ParallelPins, StatusLinesReadOnWhenLowAndControlLinesWhenHigh)
{
    struct Case {
        const char *what;
        uint8_t status, control;
        const char *pins; // S7 S6 S5 S4 C3 C2 C1 C0 S3
    } cases[] = {
        {"status 0x78: S6..S3 high read off, S7 (inverted) low reads off", 0x78, 0x0B, "000000000"},
        {"status 0x80: S7 on, the other status pins pulled low read on", 0x80, 0x0B, "111100001"},
        {"control 0x04: every control pin high", 0x78, 0x04, "000011110"},
        {"control bit 0 clear: C0 (pin 1) on", 0x78, 0x0A, "000000010"},
        {"bits 4..7 of control play no part", 0x78, 0xFB, "000000000"},
        {"status bit 5 clear: S5 (pin 12) on", 0x58, 0x0B, "001000000"},
    };
    EmulatedPort port;
    ModuleLibrary lib("in_lptpins");
    ModuleInstance m(lib);
    m.open("1");
    for (const Case &c : cases) {
        port.Set(0xFF, c.status, c.control);
        EXPECT_EQ(gxtest::PinString(m), c.pins) << c.what;
    }
    // Registers are read anew: a change between passes shows at once.
    port.Set(0x00, 0x80, 0x0B);
    EXPECT_EQ(gxtest::PinString(m), "111100001");
}

TEST(ParallelPins, WithoutAUsablePortEveryOutputSendsZero)
{
    EmulatedPort port;
    port.Set(0x00, 0x00, 0x04); // every pin would read on
    ModuleLibrary lib("in_lptpins");
    for (const char *settings : {"", "0", "2", "x", "-1"}) {
        ModuleInstance m(lib);
        m.open(settings);
        EXPECT_EQ(gxtest::PinString(m), "000000000") << "\"" << settings << "\"";
    }
    ModuleInstance m(lib);
    m.open("1,5");
    EXPECT_EQ(m.save(), "1");
    EXPECT_EQ(gxtest::PinString(m), "011111111");
}
