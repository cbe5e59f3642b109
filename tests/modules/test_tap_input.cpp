// Tap through its exports on the driven test clock: taps by key and by its Tap
// input set tempo and phase, the grid runs on by itself, Resync puts beat 1 at
// once, Double and Half keep the beats, a pause of more than 2 s starts over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gx_platform.h"
#include "module_harness.h"
#include "test_clock.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

constexpr int32_t kKeyT = 0x54;
constexpr int32_t kPress = 1;
constexpr int32_t kRepeat = 1 | static_cast<int32_t>(GX_KEYDATA_REPEAT);
constexpr int32_t kRelease = static_cast<int32_t>(1u | GX_KEYDATA_REPEAT | GX_KEYDATA_RELEASE);

struct TPassOut {
    bool beat = false;
    bool bar = false;
    uint16_t bpm = 0;
};

class TapInput : public ::testing::Test {
protected:
    static ModuleLibrary &Lib()
    {
        static ModuleLibrary lib("in_tap");
        return lib;
    }
    void SetUp() override
    {
        GxKeyReleaseAll();
        GxSetKeyToggled(GX_VK_SCROLL, 0);
        gxtest::SetClockMs(100000);
        Lib().descriptor(); // init: the module reads the test clock
        tap = std::make_unique<ModuleInstance>(Lib());
        tap->open("0,4,84,"); // key T, no modifiers
        base = gxtest::ClockNowMs();
    }

    // One pass at the clock's time, as the host pushes the module.
    TPassOut Pass()
    {
        TPassOut out;
        for (int o = 1; o <= 3; ++o) {
            TValueBlock block = gxtest::Block(777);
            EXPECT_TRUE(tap->action(0, o, block));
            const uint16_t v = block.Values[0];
            EXPECT_EQ(block.Values[1023], v);
            if (o == 1)
                out.beat = v == GX_VALUE_MAX;
            if (o == 2)
                out.bar = v == GX_VALUE_MAX;
            if (o == 3)
                out.bpm = v;
        }
        return out;
    }

    // A block arriving at input `input` (1 Tap, 2 Resync, 3 Double, 4 Half).
    void Input(int input, uint16_t value)
    {
        for (int o = 1; o <= 3; ++o) {
            TValueBlock block = gxtest::Block(value);
            EXPECT_FALSE(tap->action(input, o, block, "1|1|1|1|")) << "inputs send nothing themselves";
        }
    }
    void Pulse(int input)
    {
        Input(input, GX_VALUE_MAX);
        Input(input, 0);
    }

    void Key(int32_t keyData = kPress) { Lib().keyboard(tap->record, kKeyT, keyData); }

    // Passes every 10 ms until `untilMs` after base; the times of beat and bar pulses.
    void RunUntil(uint64_t untilMs)
    {
        while (gxtest::ClockNowMs() - base < untilMs) {
            const TPassOut out = Pass();
            const int64_t t = static_cast<int64_t>(gxtest::ClockNowMs() - base);
            if (out.beat)
                beats.push_back(t);
            if (out.bar)
                bars.push_back(t);
            lastBpm = out.bpm;
            gxtest::AdvanceClockMs(10);
        }
    }

    // Taps by key at each time (ms after base), passes running in between.
    void KeyTaps(std::initializer_list<uint64_t> times)
    {
        for (uint64_t t : times) {
            RunUntil(t);
            Key();
            Key(kRelease);
        }
    }

    // Every pulse lies within one pass of the grid first + k * period, one per beat.
    static void ExpectGrid(const std::vector<int64_t> &pulses, int64_t first, int64_t period, int64_t until)
    {
        std::vector<int64_t> expected;
        for (int64_t t = first; t <= until - 5; t += period) // the last pass's window ends 5 ms on
            expected.push_back(t);
        ASSERT_EQ(pulses.size(), expected.size()) << "one pulse per beat from " << first;
        for (size_t k = 0; k < pulses.size(); ++k)
            EXPECT_LE(std::llabs(pulses[k] - expected[k]), 10) << "beat " << k << " at " << pulses[k];
    }

    static std::vector<int64_t> From(const std::vector<int64_t> &pulses, int64_t t)
    {
        std::vector<int64_t> later;
        for (int64_t p : pulses)
            if (p >= t)
                later.push_back(p);
        return later;
    }

    std::unique_ptr<ModuleInstance> tap;
    uint64_t base = 0;
    std::vector<int64_t> beats, bars;
    uint16_t lastBpm = 0;
};

TEST_F(TapInput, FourKeyTapsHalfASecondApartGive120BpmOnTheTapGrid)
{
    RunUntil(1000);
    EXPECT_TRUE(beats.empty()) << "no tempo before the taps";
    EXPECT_EQ(lastBpm, 0);
    KeyTaps({1000, 1500, 2000, 2500});
    RunUntil(6000);
    EXPECT_EQ(lastBpm, 1200);
    ExpectGrid(beats, 1500, 500, 6000); // the second tap is the first beat with a tempo
    ExpectGrid(bars, 3000, 2000, 6000); // the first tap was beat 1 of a bar of 4
}

TEST_F(TapInput, TheRemotePagesTapButtonTapsAndReadsTheTempo)
{
    ASSERT_NE(Lib().remote, nullptr);
    char state[64] = {};
    auto remote = [&](const char *command) {
        const int32_t n = Lib().remote(tap->record, command, state, sizeof state - 1);
        return std::string(state, static_cast<size_t>(std::max(n, 0)));
    };
    EXPECT_EQ(remote(nullptr), "0") << "no tempo before any tap";
    for (uint64_t t : {0u, 500u, 1000u, 1500u}) {
        RunUntil(t);
        remote("1");
    }
    RunUntil(3000);
    EXPECT_EQ(lastBpm, 1200);
    EXPECT_EQ(remote(nullptr), "1200");
    ExpectGrid(beats, 500, 500, 3000); // the second tap is the first beat with a tempo
    remote("0"); // a release taps nothing
    RunUntil(3600);
    EXPECT_EQ(remote(nullptr), "1200");
}

TEST_F(TapInput, TheKeyTapsOnlyOnAFreshPressWithItsModifiers)
{
    tap->open("0,4,84,S"); // Shift+T
    RunUntil(500);
    for (uint64_t t : {500, 1000, 1500}) {
        RunUntil(t);
        Key(); // without Shift
    }
    RunUntil(2500);
    EXPECT_EQ(lastBpm, 0) << "Shift is not held";

    GxKeyEvent(GX_VK_SHIFT, 0, 0);
    RunUntil(3000);
    Key();
    for (uint64_t t : {3100, 3200, 3300}) {
        RunUntil(t);
        Key(kRepeat); // auto-repeat of the held key
    }
    RunUntil(3750);
    Key(kRelease);
    Key();
    RunUntil(4000);
    EXPECT_EQ(lastBpm, 800) << "two fresh presses 750 ms apart: 80 BPM; repeats are no taps";
    Lib().keyboard(tap->record, 0x55, kPress); // another key
    RunUntil(4400);
    EXPECT_EQ(lastBpm, 800);
}

TEST_F(TapInput, TheTapInputTapsOnRisingEdgesAndThePauseOfTwoSecondsStartsOver)
{
    RunUntil(1000);
    for (uint64_t t : {1000, 1400, 1800}) {
        RunUntil(t);
        Input(1, GX_VALUE_MAX);
        Input(1, GX_VALUE_MAX); // still high: no new tap
        RunUntil(t + 100);
        Input(1, 0);
    }
    RunUntil(2500);
    EXPECT_EQ(lastBpm, 1500) << "three taps 400 ms apart";

    // 1.9 s later: the same series goes on (mean interval (3700 - 1000) / 3).
    RunUntil(3700);
    Pulse(1);
    RunUntil(3800);
    EXPECT_EQ(lastBpm, 667);

    // 2.1 s later: a new series; its single tap changes nothing yet.
    RunUntil(5800);
    Pulse(1);
    RunUntil(6000);
    EXPECT_EQ(lastBpm, 667);
    Pulse(1);
    RunUntil(6100);
    EXPECT_EQ(lastBpm, 3000) << "200 ms from the new series alone";
    beats.clear();
    bars.clear();
    RunUntil(8000);
    ExpectGrid(beats, 6200, 200, 8000);
    ExpectGrid(bars, 6600, 800, 8000);
}

TEST_F(TapInput, ResyncPutsBeatOneHereAndDoubleAndHalfKeepTheBeats)
{
    KeyTaps({1000, 1500});
    RunUntil(1733);
    Pulse(2); // Resync between two beats
    beats.clear();
    bars.clear();
    RunUntil(4000);
    ExpectGrid(beats, 1740, 500, 4000);
    ExpectGrid(bars, 1740, 2000, 4000);

    Pulse(3); // Double
    beats.clear();
    RunUntil(6000);
    EXPECT_EQ(lastBpm, 2400);
    ExpectGrid(beats, 3990, 250, 6000); // the old beats and the ones between (3990 was half past 3740)
    EXPECT_EQ(From(bars, 4000).front(), 4740) << "a bar of 4 now lasts 1 s from the last bar at 3740";

    Pulse(4); // Half
    Pulse(4); // Half again
    beats.clear();
    RunUntil(9000);
    EXPECT_EQ(lastBpm, 600);
    ExpectGrid(beats, 6740, 1000, 9000);
}

TEST_F(TapInput, SettingsKeepTempoBeatsPerBarAndKeyAndAStoredTempoRuns)
{
    EXPECT_EQ(tap->save(), "0,4,84,");
    tap->open("1285,3,65,SC*");
    EXPECT_EQ(tap->save(), "1285,3,65,SC*");
    RunUntil(3000);
    EXPECT_EQ(lastBpm, 1285);
    ASSERT_GE(beats.size(), 6u);
    EXPECT_EQ(beats.front(), 0) << "a stored tempo starts with beat 1 at once";
    EXPECT_NEAR(static_cast<double>(beats[3] - beats[0]), 3 * 60000.0 / 128.5, 10.0);
    EXPECT_EQ(bars[1], beats[3]) << "3 beats per bar";

    for (const char *bad : {"x,y,z,", "", "99999,0,,", "-5,40,,"}) {
        tap->open(bad);
        const std::string saved = tap->save();
        EXPECT_EQ(saved.substr(0, 2), "0,") << bad << ": no tempo out of range";
        const std::string quantum = saved.substr(2, saved.find(',', 2) - 2);
        EXPECT_GE(std::atoi(quantum.c_str()), 1) << bad;
        EXPECT_LE(std::atoi(quantum.c_str()), 16) << bad;
    }
}

} // namespace
