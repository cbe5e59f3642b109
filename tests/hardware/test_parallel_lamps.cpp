// ParallelPort and ParallelPortMultiplex outputs on the emulated port: the
// register values they leave and, for the multiplex, the order of the writes.
#include <gtest/gtest.h>

#include "error_capture.h"
#include "hardware_support.h"
#include "module_harness.h"

using gxtest::Block;
using gxtest::EmulatedPort;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::Wired;

namespace {

constexpr uint16_t kOn = 5119;
// With every input wired, no pin is driven off as unwired, so a case shows the effect of its one
// block alone.
const std::vector<int> kAllTwelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// One block sent to a port in a known state: the registers before, the wired inputs, the input and
// value sent, and the registers expected afterwards.
struct LampCase {
    const char *what;
    uint8_t data, control; // before
    std::vector<int> wired;
    int input;
    uint16_t value;
    uint8_t expectData, expectControl;
};

} // namespace

// Inputs 1 to 8 are D0 to D7, and 9 to 12 are C3, C2, C1 and C0. C0, C1 and C3 are inverted, so
// off means bit set, while for C2 off means bit clear. All four off is therefore 0x0B, and 0xF4
// becomes 0xFB because the upper bits stay.
TEST(ParallelLamps, EachBlockSetsItsPinAndDrivesUnwiredPinsOff)
{
    const LampCase cases[] = {
        {"only input 1 wired, on: D1..D7 and the control pins go off", 0xFE, 0xF4, {1}, 1, kOn, 0x01, 0xFB},
        {"only input 1 wired, off", 0xFF, 0x04, {1}, 1, 0, 0x00, 0x0B},
        {"all wired: the other pins are left", 0xA0, 0x35, kAllTwelve, 2, kOn, 0xA2, 0x35},
        {"C0 (pin 1) on clears control bit 0", 0x00, 0x0F, kAllTwelve, 12, kOn, 0x00, 0x0E},
        {"C2 (pin 16) on sets control bit 2", 0x00, 0x00, kAllTwelve, 10, kOn, 0x00, 0x04},
        {"C3 (pin 17) off sets bit 3; bits 4..7 go back as read", 0x00, 0xA0, {9}, 9, 0, 0x00, 0xAB},
        {"C1 (pin 14) on clears bit 1", 0x00, 0x0B, {11, 12}, 11, kOn, 0x00, 0x09},
        {"D7 on beside a wired D0 that keeps its state", 0x01, 0x0B, {1, 8}, 8, kOn, 0x81, 0x0B},
    };
    EmulatedPort port;
    ModuleLibrary lib("out_lamps");
    ModuleInstance m(lib);
    m.open(",1");
    for (const LampCase &c : cases) {
        // The registers are set anew for each case because the result builds on what they hold.
        // 0x5A is just a pattern in which a stray write to the status register would show.
        port.Set(c.data, 0x5A, c.control);
        TValueBlock block = Block(c.value);
        EXPECT_FALSE(m.action(c.input, 0, block, Wired(12, c.wired))) << c.what;
        const auto r = port.Registers();
        EXPECT_EQ(r[0], c.expectData) << c.what;
        EXPECT_EQ(r[1], 0x5A) << c.what << ": the status register is not written";
        EXPECT_EQ(r[2], c.expectControl) << c.what;
    }
}

// The port is the second comma-separated field: "9,1,3" picks port 1, while "7" has no second
// field and means 0. A number without a port behind it, such as 9, is still saved as given.
TEST(ParallelLamps, SettingsChooseThePortAndOnlyAPortWithRegistersIsDriven)
{
    struct Case {
        const char *settings;
        const char *saved;
        bool drives; // only LPT1 exists
    } cases[] = {
        {",1", ",1", true},  {",0", ",0", false}, {"", ",0", false},     {",2", ",2", false},
        {"7", ",0", false},  {",x", ",0", false}, {"9,1,3", ",1", true}, {",9", ",9", false},
    };
    EmulatedPort port;
    ModuleLibrary lib("out_lamps");
    for (const Case &c : cases) {
        ModuleInstance m(lib);
        m.open(c.settings);
        EXPECT_EQ(m.save(), c.saved) << c.settings;
        // With all registers at zero, a driven port shows data 0x01 and control 0x0B, and one left
        // alone stays at zero.
        port.Set(0x00, 0x00, 0x00);
        TValueBlock block = Block(kOn);
        m.action(1, 0, block, Wired(12, {1}));
        const auto r = port.Registers();
        EXPECT_EQ(r[0], c.drives ? 0x01 : 0x00) << c.settings;
        EXPECT_EQ(r[2], c.drives ? 0x0B : 0x00) << c.settings;
    }
}

// The 32 inputs form four groups of eight that share the data pins. A group's states are
// collected, and its last input (8, 16, 24 or 32) writes them out and raises the one control pin
// that selects the group.
TEST(ParallelMultiplex, GroupsGoOutOnTheirLastInputWithTheirPinRaised)
{
    EmulatedPort port;
    port.Set(0x00, 0x00, 0x00);
    // Logging begins after the registers are set up. The first TakeLog must be empty, so opening
    // the port may not write to it either.
    port.StartLog();
    ModuleLibrary lib("out_fancylamps");
    ModuleInstance m(lib);
    m.open(",1");
    const std::string all = Wired(32, {});
    // Sends one block to one input and checks that the module answers false, as an output has
    // nothing to hand back.
    auto send = [&](int input, uint16_t value) {
        TValueBlock block = Block(value);
        EXPECT_FALSE(m.action(input, 0, block, all));
    };

    // Lights 1, 3 and 8 of group 0: nothing reaches the port before input 8.
    for (int k = 1; k <= 7; ++k)
        send(k, k == 1 || k == 3 ? kOn : 0);
    EXPECT_TRUE(port.TakeLog().empty());
    send(8, kOn);
    // Lights 1, 3 and 8 are bits 0, 2 and 7: 0x01 + 0x04 + 0x80 = 0x85. Control 0x0b holds all
    // four pins low, and clearing bit 0 gives 0x0a. With the pins low in between, no two groups
    // are selected at once.
    EXPECT_EQ(port.TakeLog(), (std::vector<std::string>{"data 0x85", "control 0x0b", "control 0x0a"}))
        << "data first, then all four pins low, then pin 1 high";

    // Group 1: lights 10 and 16; pin 14 rises, pin 1 went low first.
    send(10, kOn);
    send(16, kOn);
    // Light 10 is bit 1 and light 16 bit 7, giving 0x82. Clearing bit 1 of 0x0b leaves 0x09.
    EXPECT_EQ(port.TakeLog(), (std::vector<std::string>{"data 0x82", "control 0x0b", "control 0x09"}));

    // Group 2 raises pin 16 (bit 2 set), group 3 pin 17 (bit 3 cleared).
    send(24, 0);
    EXPECT_EQ(port.TakeLog(), (std::vector<std::string>{"data 0x00", "control 0x0b", "control 0x0f"}));
    send(32, kOn);
    EXPECT_EQ(port.TakeLog(), (std::vector<std::string>{"data 0x80", "control 0x0b", "control 0x03"}));

    // Unwired inputs keep their last state: group 0 again with only input 8 sent.
    send(8, 0);
    // 0x85 without bit 7 is 0x05: lights 1 and 3 were remembered while the other three groups used
    // the port.
    EXPECT_EQ(port.TakeLog().front(), "data 0x05");
    const auto r = port.Registers();
    EXPECT_EQ(r[0], 0x05);
    EXPECT_EQ(r[2], 0x0A);
}

TEST(ParallelMultiplex, ControlBitsFourToSevenStayAsRead)
{
    EmulatedPort port;
    // The low half starts at 4, which is not the all-low pattern, so it has to be replaced while
    // the upper half F survives.
    port.Set(0x00, 0x00, 0xF4);
    ModuleLibrary lib("out_fancylamps");
    ModuleInstance m(lib);
    m.open(",1");
    TValueBlock block = Block(kOn);
    // Input 24 ends group 2, so this single block is enough to cause the writes.
    m.action(24, 0, block, Wired(32, {}));
    EXPECT_EQ(port.Registers()[2], 0xFF) << "pins low (0xFB), then pin 16 up";
}

TEST(ParallelPortOutputs, WithoutADriverTheyAskForItAndIgnoreBlocks)
{
    // No emulated port and an empty system root: no port, no driver.
    gxtest::ScopedEnv noEmulation("GLIMMERAX_PARPORT_EMU", std::nullopt);
    // Declared before the variable that points to it, so the folder outlives the setting.
    QTemporaryDir root;
    gxtest::ScopedEnv emptyRoot("GLIMMERAX_SYSTEM_ROOT", root.path().toStdString());
    for (const char *name : {"out_lamps", "out_fancylamps"}) {
        SCOPED_TRACE(name);
        gxtest::ClearReportedErrors();
        ModuleLibrary lib(name);
        ModuleInstance m(lib);
        // The module still loads; it reports the trouble through its name and offers no settings
        // panel.
        EXPECT_STREQ(m.record->Name, "Please install SmallPort driver");
        EXPECT_EQ(m.record->HasSettings, 0);
        // ASSERT, because the next check reads the first entry. One load must report once, not
        // once for each port tried.
        ASSERT_EQ(gxtest::ReportedErrors().size(), 1u);
        EXPECT_NE(gxtest::ReportedErrors()[0].find("No parallel port found"), std::string::npos)
            << gxtest::ReportedErrors()[0];
        // The calls a host would make on a working module must still be harmless here. Input 8 is
        // chosen because in the multiplex it would trigger a group's write.
        m.open(",1");
        TValueBlock block = Block(kOn);
        EXPECT_FALSE(m.action(8, 0, block, Wired(32, {8})));
    }
}
