// dmxbridge's own messages against a real olad: any channel of many universes,
// input universes asked for by their listeners, and the status it reports.
#include <QElapsedTimer>

#include <map>
#include <memory>

#include "dmx_support.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"

using namespace gxtest;
namespace bridge = gx::dmxbridge;

namespace {

// Starts dmxbridge as a child process beside a real olad and talks to it through mailbox messages
// alone. Levels go in as level, universe and run messages. They are checked at the far end in the
// frames the probe gets from olad, or in the messages the bridge posts back to receivers made by
// the tests. A test registers the probe for the universes it watches before it starts the bridge.
// Posting is asynchronous, so a test waits for a level or message it expects before it compares
// the rest.
const QString kBridge = QString(GX_BIN_DIR) + "/dmxbridge";

bool Post(const char *name, int64_t lParam)
{
    // The value travels in lParam and wParam stays 0. Run messages need both, so the first test
    // builds those itself.
    const gx::mailbox::TMessage m{name, 0, lParam};
    // Tried again until the post succeeds, for at most 5 seconds; a false result means no try got
    // through.
    return WaitFor([&] { return gx::mailbox::PostTo(bridge::kBridgeClass, bridge::kBridgeTitle, m); }, 5000);
}

class BridgeUniverses : public OlaTest {
protected:
    // The settings are written before the process starts. The function returns void because a
    // failing ASSERT leaves it with a plain return.
    void Run()
    {
        BridgeSettings();
        bridge.Start(kBridge, {});
        ASSERT_TRUE(WaitFor([] { return BridgeListening(); })) << bridge.Output().toStdString();
    }
    Child bridge;
};

TEST_F(BridgeUniverses, UniverseMessagesSetEveryChannelOfSeveralUniversesBesideTheLevelMessage)
{
    for (unsigned u : {3u, 7u})
        ASSERT_TRUE(probe->Register(u));
    Run();
    // Channel 5 at level 55 on the level message's universe. Universe messages 0 and 1 must reach
    // that same universe, so 55, 30 and 11 are all looked for in universe 1.
    ASSERT_TRUE(Post(bridge::kLevelMessage, bridge::Pack(5, 55)));
    ASSERT_TRUE(Post(bridge::kUniverseMessage, bridge::PackUniverse(0, 300, 30))); // the level message's universe
    ASSERT_TRUE(Post(bridge::kUniverseMessage, bridge::PackUniverse(1, 511, 11)));
    ASSERT_TRUE(Post(bridge::kUniverseMessage, bridge::PackUniverse(3, 511, 51)));
    ASSERT_TRUE(Post(bridge::kUniverseMessage, bridge::PackUniverse(7, 0, 7)));
    // Channel 256 cut to eight bits would be channel 0 and would overwrite the 7 posted just
    // before, which the check of seven[0] would show.
    ASSERT_TRUE(Post(bridge::kUniverseMessage, bridge::PackUniverse(7, 256, 70)));
    // Runs of eight on universe 3: 504-511, then 508-515, whose last four lie past the end.
    const gx::mailbox::TMessage run{bridge::kRunMessage, bridge::RunHead(3, 504, 8),
                                    static_cast<int64_t>(0x0807060504030201ull)};
    ASSERT_TRUE(WaitFor([&] { return gx::mailbox::PostTo(bridge::kBridgeClass, bridge::kBridgeTitle, run); }));
    // The lowest byte belongs to the first channel: 508 gets 0x0A, 509 0x0B, 510 0x0C and 511
    // 0x0D. The four zero bytes above them fall on 512-515 and must change nothing.
    const gx::mailbox::TMessage end{bridge::kRunMessage, bridge::RunHead(3, 508, 8), static_cast<int64_t>(0x0D0C0B0A)};
    ASSERT_TRUE(WaitFor([&] { return gx::mailbox::PostTo(bridge::kBridgeClass, bridge::kBridgeTitle, end); }));
    EXPECT_TRUE(WaitForLevel(7, 256, 70)) << bridge.Output().toStdString();
    // Channel 511 is set three times: 51 by the universe message, 8 by the first run, 0x0D by the
    // second. Waiting for the last value means that every message for universe 3 has been handled
    // before the copy is taken.
    EXPECT_TRUE(WaitForLevel(3, 511, 0x0D)) << bridge.Output().toStdString();
    const auto one = Universe(1), three = Universe(3), seven = Universe(7);
    ASSERT_EQ(one.size(), 512u);
    EXPECT_EQ(one[5], 55);
    EXPECT_EQ(one[300], 30);
    EXPECT_EQ(one[511], 11);
    EXPECT_EQ(one[44], 0) << "channel 300 must not land on 300 mod 256";
    ASSERT_EQ(three.size(), 512u);
    // The channel just below the first run, which a run that starts one too early would fill.
    EXPECT_EQ(three[503], 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(three[504 + k], k + 1) << "run channel " << 504 + k;
    EXPECT_EQ(three[508], 0x0A);
    EXPECT_EQ(three[511], 0x0D) << "the second run's last channel that fits (after the universe message)";
    // 511 mod 256 is 255, so a channel number cut to eight bits would show here.
    EXPECT_EQ(three[255], 0);
    ASSERT_EQ(seven.size(), 512u);
    EXPECT_EQ(seven[0], 7);
    EXPECT_EQ(seven[256], 70);
    EXPECT_EQ(seven[5], 0) << "universes keep frames of their own";
}

TEST_F(BridgeUniverses, AFullPassOfTwoUniversesIsOneFrameEachAndBothAreResent)
{
    for (unsigned u : {3u, 4u})
        ASSERT_TRUE(probe->Register(u));
    Run();
    std::vector<gx::mailbox::TMessage> pass;
    // Level (c + u) % 256 makes the two universes differ on every channel. Channel 0 holds 3 or 4,
    // and channel 511 holds 514 % 256 = 2 or 515 % 256 = 3.
    for (unsigned u : {3u, 4u})
        for (int c = 0; c < 512; ++c)
            pass.push_back({bridge::kUniverseMessage, 0, bridge::PackUniverse(u, c, (c + u) % 256)});
    ASSERT_TRUE(WaitFor([&] {
        // A short count makes WaitFor post the whole pass again, which is harmless because the
        // levels are the same.
        return gx::mailbox::PostBatchTo(bridge::kBridgeClass, bridge::kBridgeTitle, pass) == pass.size();
    }));
    // A frame counts as complete when both the first and the last channel of the pass have their
    // levels.
    const auto complete = [&](unsigned u) {
        for (const auto &f : probe->Frames())
            if (f.universe == u && f.levels.size() == 512 && f.levels[511] == (511 + u) % 256 &&
                f.levels[0] == u)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return complete(3) && complete(4); })) << bridge.Output().toStdString();
    std::map<unsigned, int> frames;
    for (const auto &f : probe->Frames())
        ++frames[f.universe];
    // The count takes in each frame since the probe registered, so the limit of 4 leaves room for
    // a pass split over a few frames.
    EXPECT_LE(frames[3], 4) << "1024 messages must not become one frame each";
    EXPECT_LE(frames[4], 4);
    // Nothing new: each universe's frame comes again at least once a second.
    probe->ClearFrames();
    // At one frame a second the second repeat is due after about 2 seconds; 2600 ms leaves some
    // slack.
    ASSERT_TRUE(WaitFor(
        [&] {
            // Counted afresh at each look, because Frames() still holds the frames counted the
            // time before.
            std::map<unsigned, int> again;
            for (const auto &f : probe->Frames())
                ++again[f.universe];
            return again[3] >= 2 && again[4] >= 2;
        },
        2600));
}

TEST_F(BridgeUniverses, AListenedUniverseReachesItsReceiversAllFiveHundredTwelveChannels)
{
    Run();
    std::map<int, int> got; // channel -> level of universe 9
    std::string error;
    // Made after the map its callback writes to, so it is destroyed before the map is.
    auto receiver = gx::mailbox::TReceiver::Create(
        bridge::kUniverseInputClass, "test",
        [&](const gx::mailbox::TMessage &m) {
            if (m.name == bridge::kUniverseChannelMessage && bridge::UniverseOf(m.lParam) == 9)
                got[bridge::WideChannelOf(m.lParam)] = bridge::LevelOf(m.lParam);
        },
        &error);
    ASSERT_NE(receiver, nullptr) << error;
    ASSERT_TRUE(Post(bridge::kListenMessage, 9));
    std::vector<uint8_t> levels(512, 0);
    levels[0] = 1;
    levels[300] = 130;
    levels[511] = 211;
    // Universe 9 exists once the bridge registered for it.
    ASSERT_TRUE(WaitFor([&] { return probe->Send(9, levels); })) << bridge.Output().toStdString();
    EXPECT_TRUE(WaitFor([&] { return got[0] == 1 && got[300] == 130 && got[511] == 211; }))
        << bridge.Output().toStdString();
    // Asked with count(), since got[44] would itself insert the entry. 44 is 300 mod 256, where a
    // channel number cut to eight bits would land.
    EXPECT_EQ(got.count(44), 0u) << "only channels that are not 0 are told to a new listener";
}

// The DMX Monitor's view: a universe the bridge sends itself, listened to,
// comes back as the levels that went to olad.
TEST_F(BridgeUniverses, AListenedOutputUniverseReportsTheLevelsTheBridgeSends)
{
    ASSERT_TRUE(probe->Register(6));
    Run();
    std::map<int, int> got;
    auto receiver = gx::mailbox::TReceiver::Create(bridge::kUniverseInputClass, "monitor",
                                                   [&](const gx::mailbox::TMessage &m) {
                                                       if (m.name == bridge::kUniverseChannelMessage &&
                                                           bridge::UniverseOf(m.lParam) == 6)
                                                           got[bridge::WideChannelOf(m.lParam)] =
                                                               bridge::LevelOf(m.lParam);
                                                   });
    ASSERT_NE(receiver, nullptr);
    ASSERT_TRUE(Post(bridge::kListenMessage, 6));
    ASSERT_TRUE(Post(bridge::kUniverseMessage, bridge::PackUniverse(6, 400, 44)));
    EXPECT_TRUE(WaitFor([&] { return got[400] == 44; }, 3000)) << bridge.Output().toStdString();
    // Going back to 0 is a change and must be reported, although a new listener is not told of
    // zeros. The wait for 44 comes first because a channel missing from the map reads as 0 too.
    ASSERT_TRUE(Post(bridge::kUniverseMessage, bridge::PackUniverse(6, 400, 0)));
    EXPECT_TRUE(WaitFor([&] { return got[400] == 0; }, 3000));
}

// The host's status bar reads this: olad going away shows within a second, and
// the levels come back with it.
TEST_F(BridgeUniverses, TheStatusSaysWithinASecondWhenOladGoesAndComesBack)
{
    bool connected = false;
    // No status can give -1, so a count of 1 must have come from a message.
    int universes = -1;
    QElapsedTimer since;
    auto receiver = gx::mailbox::TReceiver::Create(bridge::kStatusClass, "test", [&](const gx::mailbox::TMessage &m) {
        if (m.name != bridge::kStatusMessage)
            return;
        // Bit 0 of wParam says whether olad is connected and bits 16-31 hold the number of
        // universes: 0x00010001 is connected with one universe.
        connected = (m.wParam & 1) != 0;
        universes = static_cast<int>((m.wParam >> 16) & 0xFFFF);
    });
    ASSERT_NE(receiver, nullptr);
    ASSERT_TRUE(probe->Register(2));
    Run();
    ASSERT_TRUE(Post(bridge::kUniverseMessage, bridge::PackUniverse(2, 400, 40)));
    ASSERT_TRUE(WaitForLevel(2, 400, 40));
    ASSERT_TRUE(WaitFor([&] { return connected && universes == 1; }, 2000));

    olad->Stop();
    // Started once Stop() has returned, so the time olad takes to end is not counted. The wait
    // allows 3 seconds so that a late status fails on the measured time.
    since.start();
    ASSERT_TRUE(WaitFor([&] { return !connected; }, 3000));
    EXPECT_LT(since.elapsed(), 1000) << "the status must say olad is gone within a second";

    ASSERT_TRUE(olad->Start()) << olad->Reason();
    since.start();
    ASSERT_TRUE(probe->Connect());
    ASSERT_TRUE(WaitFor([&] { return probe->Patch(1, 0, true, 2); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return connected; }, 4000)) << bridge.Output().toStdString();
    // Nothing is posted after the restart, so the 40 must come from what the bridge kept.
    EXPECT_TRUE(WaitForLevel(2, 400, 40, 4000)) << "the levels come back";
}

} // namespace
