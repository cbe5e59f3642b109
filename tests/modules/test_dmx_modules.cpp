// The DMX output and input modules through their exported functions, with a
// test receiver in place of the bridge and test posts in place of it.
#include <gtest/gtest.h>


#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "module_harness.h"
#include "panel_support.h"
#include "stand_in_bridge.h"
#include "test_clock.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
namespace bridge = gx::dmxbridge;

namespace {

// A private mailbox for each test, so no other test's bridge answers.
class DmxModules : public gxtest::StandInBridgeTest {};

TEST_F(DmxModules, OutputPostsAChannelWhenItsValueChanges)
{
    struct Step {
        int input;
        uint16_t value;
        int repeat;
    };
    struct Case {
        const char *name;
        const char *settings;
        std::vector<Step> steps;
        std::vector<int64_t> messages; // level + 256 * channel
    };
    const Case cases[] = {
        {"a steady 5119 is posted once", "", {{1, 5119, 50}}, {0x00FF}},
        {"the value decides, not the level", "", {{1, 2559, 1}, {1, 2560, 1}, {1, 2579, 3}}, {0x7F, 0x80, 0x80}},
        {"each input its own channel", "", {{1, 100, 1}, {2, 100, 1}, {1, 100, 1}}, {0x0005, 0x0105}},
        {"first channel 10", "9", {{1, 0, 1}, {32, 5119, 1}}, {0x0900, 0x28FF}},
        {"first channel 250: channel 257 is not channel 1", "249", {{8, 2000, 1}, {7, 20, 1}}, {0xFF01}},
        {"above full scale stays in its byte", "", {{2, 65535, 1}, {2, 5100, 1}}, {0x01FF, 0x01FF}},
    };
    ModuleLibrary lib("out_busdmx");
    StandInBridge();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        got_.clear();
        ModuleInstance m(lib);
        m.open(c.settings);
        for (const Step &s : c.steps)
            for (int k = 0; k < s.repeat; ++k) {
                Send(m, s.input, s.value);
                Pump();
            }
        EXPECT_EQ(Pump(), c.messages);
    }
}

// Each DMX channel past 256 is the universe message's, to the universe the level
// message drives; the level message still carries channels 1-256 alone.
TEST_F(DmxModules, OutputSendsChannelsPast256AsTheUniverseMessage)
{
    ModuleLibrary lib("out_busdmx");
    StandInBridge();
    ModuleInstance m(lib);
    m.open("480"); // channels 481..512
    Send(m, 1, 20);
    Send(m, 32, 5119);
    Pump();
    EXPECT_TRUE(got_.empty());
    EXPECT_EQ(wide_, (std::vector<int64_t>{bridge::PackUniverse(0, 480, 1), bridge::PackUniverse(0, 511, 255)}));

    got_.clear();
    wide_.clear();
    m.open("240"); // 241..272: inputs 1-16 below the line, 17-32 above it
    for (int input = 1; input <= 32; ++input)
        Send(m, input, 40);
    Pump();
    ASSERT_EQ(got_.size(), 16u);
    ASSERT_EQ(wide_.size(), 16u);
    EXPECT_EQ(got_.back(), bridge::Pack(255, 2));
    EXPECT_EQ(wide_.front(), bridge::PackUniverse(0, 256, 2));
    EXPECT_EQ(wide_.back(), bridge::PackUniverse(0, 271, 2));
}

// Two outputs on one channel: the batch follows the pass, so the module the pass
// reached last is the last message, and it wins at the bridge.
TEST_F(DmxModules, OutputsOnOneChannelSendInPassOrderSoTheLaterOneWins)
{
    ModuleLibrary lib("out_busdmx");
    StandInBridge();
    ModuleInstance madeFirst(lib), madeSecond(lib);
    // The desktop holds the second one first (moved to the front, or pasted).
    Send(madeSecond, 1, 100);
    Send(madeFirst, 1, 200);
    EXPECT_EQ(Pump(), (std::vector<int64_t>{bridge::Pack(0, 5), bridge::Pack(0, 10)}));

    got_.clear();
    Send(madeSecond, 1, 300);
    Send(madeSecond, 2, 400);
    Send(madeFirst, 2, 500);
    Send(madeFirst, 1, 600);
    EXPECT_EQ(Pump(), (std::vector<int64_t>{bridge::Pack(0, 15), bridge::Pack(1, 20), bridge::Pack(1, 25),
                                            bridge::Pack(0, 30)}));
}

TEST_F(DmxModules, OutputGivesABridgeThatStartsLaterTheSteadyLevelsWithinASecond)
{
    ModuleLibrary lib("out_busdmx");
    lib.descriptor(); // init: the module's clock is the test clock
    gxtest::SetClockMs(50000);
    ModuleInstance m(lib);
    Send(m, 1, 5119);
    Send(m, 2, 2560);
    Pump(); // the pass is over: its levels go out, and no bridge takes them
    StandInBridge();
    gxtest::AdvanceClockMs(999);
    Send(m, 1, 5119); // no bridge a moment ago: not looked for yet
    EXPECT_TRUE(Pump().empty());
    gxtest::AdvanceClockMs(1);
    for (int pass = 0; pass < 3; ++pass) {
        Send(m, 1, 5119);
        Send(m, 2, 2560);
    }
    EXPECT_EQ(Pump(), (std::vector<int64_t>{0x00FF, 0x0180}));
}

TEST_F(DmxModules, OutputPostsAPassInOneGoAndTriesAgainWhenTheBridgesQueueWasFull)
{
    ModuleLibrary lib("out_busdmx");
    ModuleInstance first(lib), second(lib);
    first.open("0");
    second.open("32");
    StandInBridge();
    const auto pass = [&](int level) {
        for (int input = 1; input <= 32; ++input) {
            Send(first, input, static_cast<uint16_t>((input + level) * 20));
            Send(second, input, static_cast<uint16_t>((input + level + 100) * 20));
        }
    };
    const auto expected = [](int level) {
        std::vector<int64_t> levels; // in the order the pass changed them
        for (int input = 1; input <= 32; ++input) {
            levels.push_back(bridge::Pack(input - 1, input + level));
            levels.push_back(bridge::Pack(input + 31, input + level + 100));
        }
        return levels;
    };
    // The stand-in reads only between passes, and a socket queue holds about
    // ten datagrams: 64 changed levels of two modules go out after the pass as one.
    pass(0);
    EXPECT_EQ(Pump(), expected(0));

    // The bridge's queue is full when the pass ends: nothing is taken, and
    // everything goes out at the next pass.
    got_.clear();
    int filler = 0;
    while (gx::mailbox::PostTo(bridge::kBridgeClass, bridge::kBridgeTitle, {"FILLER", 0, 0}))
        ASSERT_LT(++filler, 10000);
    pass(1);
    QCoreApplication::sendPostedEvents(); // the pass's post, without the bridge reading
    EXPECT_TRUE(Pump().empty());
    pass(1);
    EXPECT_EQ(Pump(), expected(1));
}

TEST_F(DmxModules, OutputSettingsTextIsTheChannelOffset)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "0"}, {"9", "9"}, {"12,xyz", "12"}, {" 7 ", "7"}, {"abc", "0"}, {"-5", "0"}, {"999", "480"}};
    ModuleLibrary lib("out_busdmx");
    for (const auto &[text, saved] : cases) {
        ModuleInstance m(lib);
        m.open("100");
        m.open(text);
        EXPECT_EQ(m.save(), saved) << '"' << text << '"';
    }
}

TEST_F(DmxModules, OutputPanelChangesTheAddressOnlyOnUpdate)
{
    ModuleLibrary lib("out_busdmx");
    ModuleInstance m(lib);
    m.open("9");
    StandInBridge();
    QWidget details;
    lib.show(m.record, &details);
    QGroupBox *box = gxtest::OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "DMX Output Settings");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    auto *label = box->findChild<QLabel *>();
    auto *spin = box->findChild<QSpinBox *>();
    auto *update = box->findChild<QPushButton *>();
    ASSERT_TRUE(label && spin && update);
    EXPECT_EQ(label->text(), "First DMX output channel:");
    EXPECT_EQ(label->pos(), QPoint(8, 20));
    EXPECT_EQ(spin->pos(), QPoint(8, 40));
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 481);
    EXPECT_EQ(spin->value(), 10);
    EXPECT_EQ(update->text(), "Update");
    EXPECT_EQ(update->geometry(), QRect(140, 40, 120, spin->height()));

    Send(m, 1, 5119);
    Pump();
    spin->setValue(100);
    Send(m, 1, 2000); // the spin edit alone changes nothing
    Pump();
    EXPECT_EQ(m.save(), "9");
    update->click();
    EXPECT_EQ(m.save(), "99");
    Send(m, 1, 2000); // nothing is resent for the new address
    Pump();
    Send(m, 1, 20);
    EXPECT_EQ(Pump(), (std::vector<int64_t>{0x09FF, 0x0964, 0x6301}));
    lib.hide(m.record);
    EXPECT_EQ(gxtest::OnlyGroupBox(details), nullptr);
}

TEST_F(DmxModules, InputShowsTheChannelMessagesOfTheBridge)
{
    ModuleLibrary lib("in_busdmx");
    auto first = std::make_unique<ModuleInstance>(lib);
    auto second = std::make_unique<ModuleInstance>(lib);
    const auto output = [](ModuleInstance &m, int o) {
        TValueBlock b = Block(1);
        EXPECT_TRUE(m.action(0, o, b));
        return b.Values[1023];
    };
    const auto post = [](const char *name, int64_t lParam) {
        EXPECT_EQ(gx::mailbox::PostToClass(bridge::kInputClass, {name, 0, lParam}), 1) << "one receiver a library";
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    };
    struct Case {
        const char *name;
        int64_t lParam;
        int output;
        uint16_t value; // of output afterwards
    };
    const Case cases[] = {
        {bridge::kChannelMessage, 0x0A80, 11, 2560}, {bridge::kChannelMessage, 0x1FFF, 32, 5100},
        {bridge::kChannelMessage, 0x0000, 1, 0},     {bridge::kChannelMessage, 0x2080, 1, 0},
        {"DMXBRIDGE", 0x0A01, 11, 2560},             {bridge::kChannelMessage, 0x10A05, 11, 100},
    };
    for (const Case &c : cases) {
        post(c.name, c.lParam);
        EXPECT_EQ(output(*first, c.output), c.value) << c.name << " " << c.lParam;
        EXPECT_EQ(output(*second, c.output), c.value) << c.name << " " << c.lParam;
    }

    // The receiver lives while an instance does; the levels live with the library.
    const std::string title = bridge::kInputTitle;
    first.reset();
    EXPECT_TRUE(gx::mailbox::ReceiverExists(bridge::kInputClass, &title));
    second.reset();
    EXPECT_FALSE(gx::mailbox::ReceiverExists(bridge::kInputClass, &title));
    ModuleInstance third(lib);
    EXPECT_TRUE(gx::mailbox::ReceiverExists(bridge::kInputClass, &title));
    EXPECT_EQ(output(third, 11), 100);
}

} // namespace
