// The bridge's timing and its reports to the input modules, on a driven clock:
// when the frame gate lets a burst of level messages out, and what the channel
// poster tells an input module that appears after the levels arrived.
#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <future>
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

// A receiver whose thread is busy: it takes nothing, and once its queue is full
// it refuses every post.
class TStalledReceiver {
public:
    explicit TStalledReceiver(const std::string &title)
    {
        thread_.start();
        context_.moveToThread(&thread_);
        auto create = [&] {
            receiver_ = gx::mailbox::TReceiver::Create(bridge::kInputClass, title, [](const gx::mailbox::TMessage &) {});
        };
        QMetaObject::invokeMethod(&context_, create, Qt::BlockingQueuedConnection);
        std::shared_future<void> released = release_.get_future().share();
        QMetaObject::invokeMethod(&context_, [released] { released.wait(); });
    }
    ~TStalledReceiver()
    {
        release_.set_value();
        QMetaObject::invokeMethod(&context_, [this] { receiver_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    bool Bound() const { return receiver_ != nullptr; }

private:
    QThread thread_;
    QObject context_;
    std::promise<void> release_;
    std::unique_ptr<gx::mailbox::TReceiver> receiver_;
};

TEST_F(ChannelPosterTest, AReceiverThatTakesNothingHoldsTheOthersBackForOneSecondOfTheClockOnly)
{
    TDrivenClock clock;
    TChannelPoster poster(clock.Reader());
    int messages = 0;
    std::string error;
    auto reading = gx::mailbox::TReceiver::Create(
        bridge::kInputClass, "reading", [&](const gx::mailbox::TMessage &) { ++messages; }, &error);
    ASSERT_NE(reading, nullptr) << error;
    TStalledReceiver stalled("stalled");
    ASSERT_TRUE(stalled.Bound());
    int queued = 0;
    while (gx::mailbox::PostTo(bridge::kInputClass, "stalled", {"filler", 0, 0}) && queued < 100000)
        ++queued;
    ASSERT_LT(queued, 100000) << "the stalled receiver's queue never filled";

    TDmxFrame levels{};
    levels[7] = 70;
    poster.Levels(levels, 512); // two new receivers: every channel, again and again
    auto heardFor = [&](int ms) {
        const int before = messages;
        WaitFor([] { return false; }, ms);
        return messages - before;
    };
    EXPECT_GT(heardFor(100), 256) << "the post is made again while a receiver did not take it";
    clock.now += std::chrono::milliseconds(TChannelPoster::kStallMs - 1);
    EXPECT_GT(heardFor(50), 0) << "given up before a second";
    clock.now += std::chrono::milliseconds(1);
    heardFor(50); // the next retry pushes through
    EXPECT_EQ(heardFor(100), 0) << "still held back after a second";
}

} // namespace
