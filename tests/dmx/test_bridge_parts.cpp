// The bridge's timing and its reports to the input modules, on a driven clock:
// when the frame gate lets a burst of level messages out, and what the channel
// poster tells an input module that appears after the levels arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "channel_poster.h"
#include "dmx_support.h"
#include "frame_gate.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"

using namespace gxtest;
using namespace std::chrono_literals;

namespace {

namespace bridge = gx::dmxbridge;
using Clock = std::chrono::steady_clock;

// A clock the test moves; it starts an hour in, far from the clock's zero.
struct TDrivenClock {
    Clock::time_point now{std::chrono::hours(1)};
    std::function<Clock::time_point()> Reader()
    {
        return [this] { return now; };
    }
};

TEST(FrameGate, ABurstGoesOutWhenItPausesAtTheLatestSoonAfterItBeganAndFramesKeepTheirSpacing)
{
    struct Case {
        const char *name;
        std::vector<int> changesUs; // when levels change, from the start
        std::vector<int> flushesUs; // when the frames go out
    } cases[] = {
        {"one message: out after the quiet time", {0}, {2000}},
        {"a short burst: out the quiet time after its last message", {0, 500, 1000}, {3000}},
        {"a burst that does not pause: out at the longest hold, the rest one spacing later",
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000},
         {7000, 17000}},
        {"a second burst soon after a frame waits for the spacing", {0, 3000}, {2000, 12000}},
        {"a second burst after the spacing goes out after its quiet time", {0, 15000}, {2000, 17000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDrivenClock clock;
        const Clock::time_point start = clock.now;
        std::vector<int> flushes;
        TFrameGate gate([&] { flushes.push_back(static_cast<int>((clock.now - start) / 1us)); }, clock.Reader());
        // The gate's timer is served every 100 us of driven time.
        for (int t = 0; t <= 30000; t += 100) {
            clock.now = start + std::chrono::microseconds(t);
            for (int change : c.changesUs)
                if (change == t)
                    gate.Changed();
            gate.Service();
        }
        EXPECT_EQ(flushes, c.flushesUs);
        EXPECT_FALSE(gate.Pending());
    }
}

// The poster in a mailbox of the test's own, with a stand-in for the DMX input
// library's receiver (one per host process, the library's class and title).
class ChannelPosterTest : public ::testing::Test {
protected:
    std::unique_ptr<gx::mailbox::TReceiver> InputModule()
    {
        std::string error;
        auto receiver = gx::mailbox::TReceiver::Create(
            bridge::kInputClass, bridge::kInputTitle,
            [this](const gx::mailbox::TMessage &m) {
                if (m.name == bridge::kChannelMessage)
                    heard[bridge::ChannelOf(m.lParam)] = bridge::LevelOf(m.lParam);
            },
            &error);
        EXPECT_NE(receiver, nullptr) << error;
        return receiver;
    }
    PrivateHome home;
    std::map<int, int> heard;
};

TEST_F(ChannelPosterTest, AnInputModuleThatAppearsAfterTheLevelsArrivedIsToldEveryChannel)
{
    TDrivenClock clock;
    TChannelPoster poster(clock.Reader());
    TDmxFrame levels{};
    levels[5] = 200;
    levels[255] = 7;
    levels[300] = 99; // beyond what a message can name
    poster.Levels(levels, 512); // nobody listens yet

    auto module = InputModule();
    ASSERT_NE(module, nullptr);
    poster.Levels(levels, 512); // the same levels again, as the next input frame brings them
    ASSERT_TRUE(WaitFor([&] { return heard.size() == 256; }, 5000)) << heard.size() << " channels heard";
    EXPECT_EQ(heard[5], 200);
    EXPECT_EQ(heard[255], 7);
    EXPECT_EQ(heard[0], 0);

    // From then on only what changed.
    heard.clear();
    levels[5] = 201;
    poster.Levels(levels, 512);
    ASSERT_TRUE(WaitFor([&] { return !heard.empty(); }, 5000));
    WaitFor([] { return false; }, 50); // anything else would have come by now
    EXPECT_EQ(heard, (std::map<int, int>{{5, 201}}));
}

} // namespace
