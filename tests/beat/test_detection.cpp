// The detection classes on exact numbers: the running average, the bass-bin
// detection's beats, extend time, tempo, silence and the full beat list, and
// the tracker's silence.
#include <gtest/gtest.h>

#include <vector>

#include "TBassDetector.h"
#include "TBeatTracker.h"
#include "TRunningAverage.h"

namespace {

constexpr int64_t kStart = 100000; // clock at the first tick (ms)
constexpr int kTickMs = 5;

// Feeds the bass-bin detection a spectrum per 5 ms tick: every bin at a quiet
// level, the bass bin lower, or all of it at full level while loud.
class BassFeed {
public:
    explicit BassFeed(TBassParameters p = {}) { detector.SetParameters(p); }

    // Runs ms milliseconds of ticks with the bass bin loud or quiet; answers the beats seen.
    int Run(int ms, bool loud, bool silent = false)
    {
        std::vector<float> spectrum(2048, silent ? 0.0f : 0.01f); // 0.01 x 4 x 5119 = 205
        if (!silent)
            spectrum[TBassDetector::kBassBin] = loud ? 0.25f : 0.005f;
        int beats = 0;
        for (int t = 0; t < ms; t += kTickMs) {
            beats += detector.Step(spectrum.data(), int(spectrum.size()), now).beat;
            now += kTickMs;
        }
        return beats;
    }
    // Kicks of 40 ms every period ms, count of them; answers the beats seen.
    int Kicks(int count, int periodMs)
    {
        int beats = 0;
        for (int i = 0; i < count; ++i)
            beats += Run(40, true) + Run(periodMs - 40, false);
        return beats;
    }

    TBassDetector detector;
    int64_t now = kStart;
};

TEST(RunningAverage, FirstUpdateCopiesLaterOnesBlendAndTruncate)
{
    struct {
        double factor;
        uint16_t first, second, expected;
    } cases[] = {
        {0.1, 100, 1005, 190},  // 100 + 0.1 x 905 = 190.5
        {0.25, 0, 3, 0},        // 0.75 truncates to 0
        {1.0, 4000, 17, 17},    // factor 1 follows at once
        {0.0001, 0, 5119, 5},   // limited to 0.001: 5.119
    };
    for (const auto &c : cases) {
        TRunningAverage a;
        a.SetFactor(c.factor);
        TRunningAverage::TBlock block;
        block.fill(c.first);
        a.Update(block);
        EXPECT_EQ(a.Values()[7], c.first);
        block.fill(c.second);
        a.Update(block);
        EXPECT_EQ(a.Values()[1023], c.expected) << "factor " << c.factor;
    }
}

TEST(RunningAverage, ALevelEqualToItsAverageStaysForEveryFactor)
{
    // Floating point let 2 % of factor and level pairs settle one unit low.
    int low = 0, pairs = 0;
    for (int position = 1; position <= 1000; ++position) {
        for (int level = 0; level <= 5119; level += 61) {
            TRunningAverage a;
            a.SetFactor(position / 1000.0);
            TRunningAverage::TBlock block;
            block.fill(uint16_t(level));
            a.Update(block); // the first copies, later ones blend with an equal average
            a.Update(block);
            ++pairs;
            low += a.Values()[0] != level;
        }
    }
    EXPECT_EQ(low, 0) << "of " << pairs << " pairs";
}

TEST(BassDetector, ReadingsOfOneTick)
{
    struct {
        int selectMax;
        uint16_t threshold;
    } cases[] = {{1000, 5119}, {495, 2533}, {1, 5}};
    for (const auto &c : cases) {
        TBassParameters p;
        p.selectMaxFactor = c.selectMax;
        TBassDetector d;
        d.SetParameters(p);
        std::vector<float> m(2048, 0.0f);
        m[0] = 1.0f;  // the constant part is ignored
        m[3] = 0.5f;  // 4 x 0.5 x 5119 is limited to 5119
        m[10] = 0.1f; // 2047.6 rounds to 2048
        const TBassReadings &r = d.Step(m.data(), int(m.size()), kStart);
        EXPECT_EQ(r.threshold, c.threshold) << "select-max " << c.selectMax;
        EXPECT_EQ(r.selected, 2048);
        EXPECT_EQ(r.smoothed, 2048);
        EXPECT_EQ(r.level, 7);        // (5119 + 2048) / 1024 = 6.999
        EXPECT_EQ(r.averageMean, 7);  // the first update copies the spectrum
    }
}

TEST(BassDetector, ALevelAtThePeakOnTheFirstTickIsNoBeat)
{
    BassFeed feed;
    EXPECT_EQ(feed.Run(5, true), 0) << "the first spectrum sets the threshold to its own peak";
    EXPECT_TRUE(feed.detector.Readings().on);
    EXPECT_EQ(feed.detector.BeatCount(), 0);
    feed.Run(1000, false);
    EXPECT_EQ(feed.Kicks(1, 500), 1);
}

TEST(BassDetector, SteadyKickReadsItsTempoAfterThreeBeatsAndOverAMinute)
{
    BassFeed feed;
    feed.Run(1000, false);
    EXPECT_EQ(feed.Kicks(1, 500), 1);
    EXPECT_EQ(feed.detector.Readings().tempo, 0) << "one beat has no interval";
    EXPECT_EQ(feed.Kicks(2, 500), 2);
    EXPECT_EQ(feed.detector.Readings().tempo, 1200);
    EXPECT_EQ(feed.detector.BeatTime(1) - feed.detector.BeatTime(3), 1000);

    // 70 s of kicks: the beats of the last minute count, the older ones not.
    EXPECT_EQ(feed.Kicks(140, 500), 140);
    EXPECT_EQ(feed.detector.Readings().tempo, 1200);
    EXPECT_EQ(feed.detector.BeatCount(), 143);
}

TEST(BassDetector, SteadyKicksReadTheirExactTempoOnEveryBeat)
{
    // Ten times the beats per minute, truncated, in whole numbers: a steady kick
    // never reads one unit low (500 ms read 1199 on 13 of 120 beats in floating point).
    struct {
        int periodMs;
        int tempo;
    } cases[] = {{500, 1200}, {400, 1500}, {600, 1000}, {465, 1290}, {435, 1379}};
    for (const auto &c : cases) {
        BassFeed feed;
        feed.Run(1000, false);
        std::vector<std::pair<int, int>> wrong; // beat, its tempo
        for (int beat = 1; beat <= 150; ++beat) {
            ASSERT_EQ(feed.Kicks(1, c.periodMs), 1);
            if (beat >= 3 && feed.detector.Readings().tempo != c.tempo)
                wrong.push_back({beat, feed.detector.Readings().tempo});
        }
        EXPECT_TRUE(wrong.empty()) << c.periodMs << " ms: " << wrong.size() << " beats off, beat "
                                   << wrong.front().first << " reads " << wrong.front().second;
    }
}

TEST(BassDetector, LongLevelIsOneBeatAndTheNextNeedsAFallLongerThanExtend)
{
    struct {
        int extendMs;
        int lowMs;       // the gap between two loud stretches
        int secondBeats; // beats the second loud stretch brings
    } cases[] = {
        {80, 40, 0},  // "Normal": rises 50 ms apart are one beat
        {80, 120, 1},
        {20, 40, 1},  // "Fast"
        {20, 15, 0},
    };
    for (const auto &c : cases) {
        TBassParameters p;
        p.extendMs = c.extendMs;
        BassFeed feed(p);
        feed.Run(1000, false);
        EXPECT_EQ(feed.Run(3000, true), 1) << "a long level is one beat";
        feed.Run(c.lowMs, false);
        EXPECT_EQ(feed.Run(10, true), c.secondBeats) << "extend " << c.extendMs << ", low " << c.lowMs;
    }
    // Rises 50 ms apart with "Normal": 10 ms loud, 40 ms quiet, loud again.
    BassFeed normal;
    normal.Run(1000, false);
    EXPECT_EQ(normal.Run(10, true) + normal.Run(40, false) + normal.Run(10, true), 1);
}

TEST(BassDetector, SilenceClearsTheBeatsAndTheTempoBuildsUpAgain)
{
    BassFeed feed;
    feed.Run(1000, false);
    feed.Kicks(4, 500);
    EXPECT_EQ(feed.detector.Readings().tempo, 1200);
    feed.Run(5, false, true);
    EXPECT_EQ(feed.detector.BeatCount(), 0);
    EXPECT_EQ(feed.detector.Readings().tempo, 0);
    feed.Run(1000, false);
    feed.Kicks(1, 400);
    EXPECT_EQ(feed.detector.Readings().tempo, 0);
    feed.Kicks(2, 400);
    EXPECT_EQ(feed.detector.Readings().tempo, 1500);
}

TEST(BassDetector, TheBeatListKeeps511AndPushesOutTheOldest)
{
    TBassParameters p;
    p.extendMs = 1;
    BassFeed feed(p);
    feed.Run(1000, false);
    std::vector<int64_t> beatTimes;
    for (int i = 0; i < 512; ++i) {
        beatTimes.push_back(feed.now);
        ASSERT_EQ(feed.Run(5, true) + feed.Run(10, false), 1);
    }
    EXPECT_EQ(feed.detector.BeatCount(), 511);
    EXPECT_EQ(feed.detector.BeatTime(1), beatTimes[511]);
    EXPECT_EQ(feed.detector.BeatTime(511), beatTimes[1]);
    EXPECT_EQ(feed.detector.Readings().tempo, 5119) << "4000 BPM is sent as 5119";
}

TEST(BeatTracker, NoBeatsBeforeATempoAndNoneOnceSilenceLasts)
{
    TBeatTracker tracker;
    std::vector<float> m(512, 0.0f);
    int beats = 0;
    int64_t now = kStart;
    // Clicks every 500 ms: no beat is announced in the first second.
    for (int t = 0; t < 8000; t += kTickMs, now += kTickMs) {
        std::fill(m.begin(), m.end(), t % 500 < 20 ? 0.2f : 0.0005f);
        const auto r = tracker.Tick(m.data(), int(m.size()), now);
        if (t < 1000) {
            EXPECT_FALSE(r.beat);
        }
        beats += r.beat;
    }
    EXPECT_GE(beats, 10);
    EXPECT_NEAR(tracker.PeriodMs(), 500, 5);
    std::fill(m.begin(), m.end(), 0.0f);
    int lateBeats = 0;
    TDetection::TResult r;
    for (int t = 0; t < 2000; t += kTickMs, now += kTickMs) {
        r = tracker.Tick(m.data(), int(m.size()), now);
        lateBeats += t >= 600 && r.beat;
    }
    EXPECT_EQ(lateBeats, 0);
    EXPECT_EQ(r.tempo, 0);
}

} // namespace
