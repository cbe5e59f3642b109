// Beat through its exports, with beats posted through the real mailbox in a
// private runtime folder and read by the Qt event loop.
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

const std::string kClass = "TGlimmeraxBeat";
const std::string kTitle = "Glimmerax Beat";

// Output 1 ("Beat Pulse") and output 2 ("BPM Value") of one pass.
std::pair<int, int> Pass(ModuleInstance &m)
{
    // Both blocks start from 1, so a 0 read back was written by the module and is not left over.
    // Asking for output 1 uses up the pulse: a second call without a new beat reads 0 there.
    TValueBlock pulse = gxtest::Block(1), tempo = gxtest::Block(1);
    EXPECT_TRUE(m.action(0, 1, pulse, "", "1|1|"));
    EXPECT_TRUE(m.action(0, 2, tempo, "", "1|1|"));
    return {pulse.Values[0], tempo.Values[0]};
}

// The tempo output alone: it leaves a pending beat in place.
int Tempo(ModuleInstance &m)
{
    TValueBlock tempo = gxtest::Block(1);
    m.action(0, 2, tempo, "", "");
    // Reads the last value where Pass reads the first, so between them the tests look at both ends
    // of the block.
    return tempo.Values[GX_BLOCK_SIZE - 1];
}

void PostBeat(int64_t tempo, const std::string &name = "glimmerax_beat")
{
    // The count answered is the number of receivers reached, so a module instance must already
    // exist when this is called.
    EXPECT_EQ(gx::mailbox::PostToClass(kClass, {name, 0, tempo}), 1);
}

bool ReceiverExists()
{
    return gx::mailbox::ReceiverExists(kClass, &kTitle);
}

class BeatInput : public gxtest::PrivateMailboxTest {};

TEST_F(BeatInput, EachBeatIsOnePassOfPulseWithItsTempo)
{
    ModuleLibrary lib("in_visbeat");
    ModuleInstance m(lib);
    EXPECT_EQ(Pass(m), std::make_pair(0, 0));
    struct Case {
        int64_t lParam;
        int tempo;
    };
    // Tempos are held to 0..5119: 6000 reads as 5119 and -5 as 0.
    const Case cases[] = {{1285, 1285}, {6000, 5119}, {0, 0}, {-5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lParam);
        PostBeat(c.lParam);
        std::pair<int, int> pass;
        // The pass that sees the pulse also consumes it, so the lambda keeps that pass for the
        // check below. Waiting for the tempo would not do: -5 follows 0 and both read 0, so the
        // wait would end before the beat arrived.
        ASSERT_TRUE(gxtest::net::PumpUntil([&] { return (pass = Pass(m)).first != 0; }));
        EXPECT_EQ(pass, std::make_pair(5119, c.tempo));
        EXPECT_EQ(Pass(m), std::make_pair(0, c.tempo)); // the pulse lasts one pass
    }
}

TEST_F(BeatInput, BeatsBetweenTwoPassesGiveOnePulseAndOtherMessagesNone)
{
    ModuleLibrary lib("in_visbeat");
    ModuleInstance m(lib);
    PostBeat(1000, "WM_CLOSE");
    PostBeat(1100);
    PostBeat(1200);
    // Waits through Tempo because Pass could take the pulse of 1100 before 1200 is read, giving
    // two pulses.
    ASSERT_TRUE(gxtest::net::PumpUntil([&] { return Tempo(m) == 1200; }));
    EXPECT_EQ(Pass(m), std::make_pair(5119, 1200));
    EXPECT_EQ(Pass(m), std::make_pair(0, 1200));
    EXPECT_TRUE(ReceiverExists()); // the close request closed nothing
}

TEST_F(BeatInput, EveryModuleHearsTheOneReceiverWhileAnyExists)
{
    ModuleLibrary lib("in_visbeat");
    EXPECT_EQ(lib.descriptor(), "IBeat|Audio");
    EXPECT_FALSE(ReceiverExists());
    // Held by pointer so that it can be destroyed midway while the second instance lives on.
    auto first = std::make_unique<ModuleInstance>(lib);
    ModuleInstance second(lib);
    ASSERT_EQ(gx::mailbox::ListReceivers().size(), 1u);
    EXPECT_TRUE(ReceiverExists());

    PostBeat(1280);
    ASSERT_TRUE(gxtest::net::PumpUntil([&] { return Tempo(*first) == 1280; }));
    EXPECT_EQ(Pass(*first), std::make_pair(5119, 1280));
    // No further pumping: the beat that reached the first instance must already be pending here
    // too.
    EXPECT_EQ(Pass(second), std::make_pair(5119, 1280));

    first.reset(); // the other goes on receiving
    EXPECT_TRUE(ReceiverExists());
    PostBeat(900);
    ASSERT_TRUE(gxtest::net::PumpUntil([&] { return Tempo(second) == 900; }));
    EXPECT_EQ(Pass(second), std::make_pair(5119, 900));
}

TEST_F(BeatInput, TheReceiverGoesWithTheLastModuleAndComesBackWithTheNext)
{
    ModuleLibrary lib("in_visbeat");
    {
        // The inner scope ends the only instance while the library stays loaded.
        ModuleInstance m(lib);
        EXPECT_TRUE(ReceiverExists());
    }
    EXPECT_FALSE(ReceiverExists());
    EXPECT_EQ(gx::mailbox::PostToClass(kClass, {"glimmerax_beat", 0, 1}), 0);
    ModuleInstance again(lib);
    EXPECT_TRUE(ReceiverExists());
    PostBeat(640);
    ASSERT_TRUE(gxtest::net::PumpUntil([&] { return Tempo(again) == 640; }));
    EXPECT_EQ(again.save(), "");
}

TEST_F(BeatInput, AnUnsafeMailboxFolderLeavesTheModuleWorkingWithoutBeats)
{
    const QByteArray folder = runtime_.path().toLocal8Bit() + "/glimmerax";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    // mkdir's mode is cut by the umask (0777 under 022 gives 0755), so chmod sets the open mode
    // exactly.
    chmod(folder.constData(), 0777);
    ModuleLibrary lib("in_visbeat");
    ModuleInstance m(lib);
    EXPECT_EQ(Pass(m), std::make_pair(0, 0));
    // Made private again before the lookup, so the folder's mode cannot be what hides a receiver.
    chmod(folder.constData(), 0700);
    EXPECT_FALSE(ReceiverExists());
}

} // namespace
