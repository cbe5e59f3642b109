// Bar through its exports, with bar positions posted through the real mailbox
// in a private runtime folder and read by the Qt event loop.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "gx_mailbox.h"
#include "module_harness.h"
#include "net_support.h"
#include "private_mailbox_test.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

const std::string kBarClass = "TGlimmeraxBar";
const std::string kBarTitle = "Glimmerax Bar";

// Output 1 ("Bar Pulse") and output 2 ("Beat Number") of one pass.
std::pair<int, int> BarPass(ModuleInstance &m)
{
    TValueBlock pulse = gxtest::Block(1), number = gxtest::Block(1);
    EXPECT_TRUE(m.action(0, 1, pulse, "", "1|1|"));
    EXPECT_TRUE(m.action(0, 2, number, "", "1|1|"));
    return {pulse.Values[GX_BLOCK_SIZE - 1], number.Values[GX_BLOCK_SIZE - 1]};
}

int BeatNumber(ModuleInstance &m)
{
    TValueBlock number = gxtest::Block(1);
    m.action(0, 2, number, "", "");
    return number.Values[0];
}

void PostBar(uint64_t place, const std::string &name = "glimmerax_bar")
{
    EXPECT_EQ(gx::mailbox::PostToClass(kBarClass, {name, place, 1200}), 1);
}

class BarInput : public gxtest::PrivateMailboxTest {};

// The downbeat is one pass of pulse; every place shows as the beat number; a
// place outside 1..4 (or 0, the detector's end) reads as unknown.
TEST_F(BarInput, TheDownbeatPulsesAndEachPlaceShowsItsNumber)
{
    ModuleLibrary lib("in_bar");
    EXPECT_EQ(lib.descriptor(), "IBar|Audio");
    ModuleInstance m(lib);
    EXPECT_EQ(BarPass(m), std::make_pair(0, 0));
    struct TCase {
        uint64_t place;
        std::pair<int, int> pass;
    };
    const TCase cases[] = {{1, {5119, 1}}, {2, {0, 2}}, {3, {0, 3}}, {4, {0, 4}}, {1, {5119, 1}}, {7, {0, 0}}, {2, {0, 2}}, {0, {0, 0}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.place);
        PostBar(c.place);
        const int expected = c.pass.second;
        // Wait for this message (a number other than the last one's, or the pulse).
        ASSERT_TRUE(gxtest::net::PumpUntil([&] { return BeatNumber(m) == expected; }));
        EXPECT_EQ(BarPass(m), c.pass);
        EXPECT_EQ(BarPass(m).first, 0) << "the pulse lasts one pass";
    }
}

// The beat message, the close request and other names leave the bar alone;
// the Beat module's receiver does not hear bars.
TEST_F(BarInput, OtherMessagesAreNotBars)
{
    ModuleLibrary bar("in_bar"), beat("in_visbeat");
    ModuleInstance m(bar), b(beat);
    EXPECT_EQ(gx::mailbox::PostToClass(kBarClass, {"glimmerax_beat", 1, 1200}), 1);
    EXPECT_EQ(gx::mailbox::PostToClass(kBarClass, {"WM_CLOSE", 1, 0}), 1);
    PostBar(3);
    ASSERT_TRUE(gxtest::net::PumpUntil([&] { return BeatNumber(m) == 3; }));
    EXPECT_EQ(BarPass(m), std::make_pair(0, 3)) << "no pulse from the other messages";
    TValueBlock pulse = gxtest::Block(1);
    b.action(0, 1, pulse, "", "");
    EXPECT_EQ(pulse.Values[0], 0) << "the Beat module heard nothing";
    EXPECT_TRUE(gx::mailbox::ReceiverExists(kBarClass, &kBarTitle));
}

} // namespace
