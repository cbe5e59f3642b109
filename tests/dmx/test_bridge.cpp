// dmxbridge against a real olad: levels out, channels in, olad going and
// coming back, settings and options, and ending cleanly.
#include <csignal>

#include "dmx_support.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "module_harness.h"

using namespace gxtest;

namespace {

const QString kBridge = QString(GX_BIN_DIR) + "/dmxbridge";

// Adds the bridge program to the olad fixture. A test writes its settings first and then calls
// Run. The child is a member, so a bridge still running is ended by its destructor, after TearDown
// has released the probe, olad and the home.
class Bridge : public OlaTest {
protected:
    // Starts the bridge and waits for its receiver.
    void Run(const QStringList &arguments = {})
    {
        bridge.Start(kBridge, arguments);
        // Levels are posted to this receiver, so the bridge counts as started once it exists.
        ASSERT_TRUE(WaitFor([] { return BridgeListening(); })) << bridge.Output().toStdString();
    }
    Child bridge;
};

TEST_F(Bridge, LevelsSetTheirChannelsOfTheOutputUniverse)
{
    BridgeSettings();
    Run();
    struct Case {
        int channel, level;
    };
    // Channel 100 is set twice, to 0 and then to 77. Since 77 is posted last, seeing it at olad is
    // the sign to check the earlier levels.
    const Case cases[] = {{0, 255}, {9, 128}, {255, 1}, {100, 0}, {100, 77}};
    for (const Case &c : cases)
        ASSERT_TRUE(PostLevel(c.channel, c.level));
    EXPECT_TRUE(WaitForLevel(1, 100, 77)) << bridge.Output().toStdString();
    const std::vector<uint8_t> levels = Universe(1);
    ASSERT_EQ(levels.size(), 512u);
    EXPECT_EQ(levels[0], 255);
    EXPECT_EQ(levels[9], 128);
    EXPECT_EQ(levels[255], 1);
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(levels[256], 0) << "the message names channels 0..255 only";
}

TEST_F(Bridge, ABurstOfMessagesGoesOutAsFewFramesAndTheFrameIsResentEverySecond)
{
    BridgeSettings();
    Run();
    // Registered before the first post, so the probe receives the frames of the burst too.
    ASSERT_TRUE(probe->Register(1));
    std::vector<uint8_t> expected(512, 0);
    for (int c = 0; c < 256; ++c) {
        // Neighbouring channels get different levels, from 255 on channel 0 down to 0 on channel
        // 255; slots 256 to 511 stay 0.
        expected[c] = static_cast<uint8_t>(255 - c);
        ASSERT_TRUE(PostLevel(c, expected[c]));
    }
    ASSERT_TRUE(WaitFor([&] {
        const auto frames = probe->Frames();
        return !frames.empty() && frames.back().levels == expected;
    }));
    // Counted once the complete frame has arrived, so this covers the burst; the limit is 256 / 8
    // = 32 frames.
    const size_t burst = probe->FrameCount();
    EXPECT_LE(burst, 256u / 8) << "256 messages must not become one frame each";

    // Nothing new is posted: the same frame keeps coming, at least once a second.
    ASSERT_TRUE(WaitFor([&] { return probe->FrameCount() >= burst + 3; }, 10000));
    const auto frames = probe->Frames();
    const auto &last = frames[burst + 2];
    EXPECT_EQ(last.levels, frames[burst - 1].levels);
    // frames[burst - 1] is the last one counted in the burst and frames[burst + 2] comes three
    // later, so the distance divided by 3 is the mean gap.
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(last.at - frames[burst - 1].at) / 3;
    EXPECT_LE(gap.count(), 1000) << "mean time between resent frames";
}

TEST_F(Bridge, KeepsItsLevelsWhileOladIsAwayAndSendsThemWhenItIsBack)
{
    BridgeSettings();
    olad->Stop();
    Run();
    ASSERT_TRUE(bridge.WaitForOutput("OLA is not reachable")) << bridge.Output().toStdString();
    // Posted while olad is down: the bridge has to take the level and hold it until there is a
    // connection.
    ASSERT_TRUE(PostLevel(3, 33));

    // olad starting after the bridge.
    ASSERT_TRUE(olad->Start()) << olad->Reason();
    // The probe's earlier connection went away with the stopped olad, so it connects again before
    // it can fetch levels.
    ASSERT_TRUE(probe->Connect());
    // The 3000 ms also bound how long the bridge may take to notice that olad is back.
    EXPECT_TRUE(WaitForLevel(1, 3, 33, 3000)) << bridge.Output().toStdString();

    // olad stopped and started again under the running bridge.
    olad->Stop();
    ASSERT_TRUE(bridge.WaitForOutput("lost the connection to OLA")) << bridge.Output().toStdString();
    ASSERT_TRUE(PostLevel(4, 44));
    ASSERT_TRUE(olad->Start()) << olad->Reason();
    ASSERT_TRUE(probe->Connect());
    ASSERT_TRUE(WaitForLevel(1, 4, 44, 3000)) << bridge.Output().toStdString();
    // The test posts channel 3 once, before this restart, so the restarted olad can have 33 just
    // from the levels the bridge kept.
    EXPECT_EQ(Universe(1)[3], 33) << "a level given before the outage";
    EXPECT_TRUE(bridge.Running());
}

TEST_F(Bridge, TheInputUniverseReachesTheOutputsOfEveryDmxInputModule)
{
    gxtest::ModuleLibrary library("in_busdmx");
    // Two instances of one library, to show that the input reaches both and not just the first.
    gxtest::ModuleInstance first(library), second(library);
    BridgeSettings();
    Run();
    const auto output = [](gxtest::ModuleInstance &m, int o) {
        // The block is filled with 7, which is no multiple of 20, so an output the module does not
        // write can't pass for a level.
        TValueBlock block = gxtest::Block(7);
        EXPECT_TRUE(m.action(0, o, block));
        return block.Values[0];
    };
    std::vector<uint8_t> levels(512, 0);
    levels[0] = 10;
    levels[10] = 128;
    levels[31] = 255;
    levels[32] = 99;  // beyond the 32 the module keeps
    levels[256] = 77; // beyond what a message can name: must not land on channel 0
    levels[511] = 5;
    // The second round lowers channel 1 from 10 to 0 and channel 11 from 128 to 1, so levels must
    // follow downwards as well. If slot 256 landed on channel 1, output 1 would show 77 * 20 =
    // 1540 instead of 200 or 0.
    for (const uint8_t channel1 : {uint8_t(10), uint8_t(0)}) {
        levels[0] = channel1;
        levels[10] = channel1 ? 128 : 1;
        // Universe 2 exists once the bridge has registered for it.
        ASSERT_TRUE(WaitFor([&] { return probe->Send(2, levels); })) << bridge.Output().toStdString();
        const auto shown = [&](gxtest::ModuleInstance &m) {
            // Outputs count from 1 and slots from 0; a level is scaled by 20, so 255 appears as
            // 5100.
            for (int o = 1; o <= 32; ++o)
                if (output(m, o) != levels[o - 1] * 20)
                    return false;
            return true;
        };
        EXPECT_TRUE(WaitFor([&] { return shown(first) && shown(second); })) << bridge.Output().toStdString();
        // Repeats the comparison output by output, so a failure names the output and its value.
        for (int o = 1; o <= 32; ++o)
            EXPECT_EQ(output(first, o), levels[o - 1] * 20) << "output " << o;
    }
}

TEST_F(Bridge, SettingsChooseTheUniversesAndOptionsOverrideThem)
{
    struct Case {
        const char *name;
        std::map<QString, QString> settings;
        QStringList arguments;
        unsigned universe;
        const char *warning;
    };
    // An unreadable setting falls back to universe 1, an unreadable option to the setting, here 6.
    // The four expected universes differ, so a level left by one case can't satisfy the next.
    const Case cases[] = {
        {"settings", {{"OutputUniverse", "5"}}, {}, 5, nullptr},
        {"option over setting", {{"OutputUniverse", "5"}}, {"--output-universe", "3"}, 3, nullptr},
        {"unreadable setting", {{"OutputUniverse", "five"}}, {}, 1, "OutputUniverse = \"five\""},
        {"unreadable option", {{"OutputUniverse", "6"}}, {"--output-universe=x1"}, 6, "--output-universe x1 is not"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BridgeSettings(c.settings);
        // The fixture has already patched universe 1; for another universe the probe registers so
        // that it can be looked at.
        if (c.universe != 1) {
            ASSERT_TRUE(probe->Register(c.universe));
        }
        Run(c.arguments);
        ASSERT_TRUE(PostLevel(7, 70));
        EXPECT_TRUE(WaitForLevel(c.universe, 7, 70)) << bridge.Output().toStdString();
        // The bridge must be gone before the next case: the same Child is started again, and Run
        // would take an old receiver for the new one.
        ASSERT_TRUE(bridge.End(SIGTERM));
        if (c.warning) {
            // Output keeps the text of earlier cases too, so each warning looked for has wording
            // of its own.
            EXPECT_TRUE(bridge.Output().contains(c.warning)) << bridge.Output().toStdString();
        }
    }
}

TEST(BridgeProgram, HelpTellsWhereTheSettingsAreAndThatOptionsOverrideThem)
{
    // Created before the child, so the settings path in the help text points into this test's
    // temporary folder.
    PrivateHome home;
    Child help;
    help.Start(kBridge, {"--help"});
    ASSERT_TRUE(help.WaitForExit());
    EXPECT_EQ(help.ExitCode(), 0);
    const QString text = help.Output();
    EXPECT_TRUE(text.contains(home.Config() + "/Glimmerax/DmxBridge.conf")) << text.toStdString();
    for (const char *option : {"--output-universe", "--input-universe", "--ola-port", "override"})
        EXPECT_TRUE(text.contains(option)) << option;

    Child wrong;
    // An unknown option ends the program with code 2 and a pointer to --help, unlike code 1 for a
    // second bridge.
    wrong.Start(kBridge, {"--universe", "3"});
    ASSERT_TRUE(wrong.WaitForExit());
    EXPECT_EQ(wrong.ExitCode(), 2);
    EXPECT_TRUE(wrong.Output().contains("--help"));
}

TEST(BridgeProgram, EndsCleanlyOnACloseRequestAndOnSignals)
{
    struct Case {
        const char *name;
        int signal; // 0: the close request
    };
    for (const Case &c : {Case{"close request", 0}, Case{"SIGINT", SIGINT}, Case{"SIGTERM", SIGTERM}}) {
        SCOPED_TRACE(c.name);
        PrivateHome home;
        Child bridge;
        // No olad is started here; the test expects port 1 to be unreachable, so closing is tried
        // while the bridge has no connection.
        bridge.Start(kBridge, {"--ola-port", "1"});
        ASSERT_TRUE(WaitFor([] { return BridgeListening(); })) << bridge.Output().toStdString();
        ASSERT_TRUE(bridge.WaitForOutput("OLA is not reachable"));
        if (c.signal == 0) {
            // PostToClass returns how many receivers took the message: exactly one bridge must be
            // listening.
            ASSERT_EQ(gx::mailbox::PostToClass(gx::dmxbridge::kBridgeClass, {gx::mailbox::kCloseMessage, 0, 0}), 1);
        }
        ASSERT_TRUE(c.signal == 0 ? bridge.WaitForExit() : bridge.End(c.signal)) << bridge.Output().toStdString();
        EXPECT_EQ(bridge.ExitCode(), 0);
        EXPECT_TRUE(bridge.Output().contains("dmxbridge: closed")) << bridge.Output().toStdString();
        // The receiver has to disappear with the program, or a later bridge would seem to be
        // running already.
        EXPECT_FALSE(BridgeListening());
    }
}

TEST(BridgeProgram, ASecondBridgeLeavesTheFirstAlone)
{
    PrivateHome home;
    Child first, second;
    first.Start(kBridge, {"--ola-port", "1"});
    // The first bridge must be listening before the second starts, or either of them could become
    // the one that stays.
    ASSERT_TRUE(WaitFor([] { return BridgeListening(); }));
    second.Start(kBridge, {"--ola-port", "1"});
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 1);
    EXPECT_TRUE(second.Output().contains("already runs")) << second.Output().toStdString();
    EXPECT_TRUE(first.Running());
    // One receiver in total: the second bridge left no entry behind and did not remove the first
    // one's.
    EXPECT_EQ(gx::mailbox::ListReceivers().size(), 1u);
}

} // namespace
