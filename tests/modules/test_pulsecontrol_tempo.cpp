// BPMPulse, PulseBPM and BeatStabilize on the test clock: tempo to pulses,
// pulses to tempo, and a steady pulse regenerated from uneven beats.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"
#include "test_clock.h"

using gxtest::Block;
using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::PlainValue;

namespace {

constexpr uint64_t kStart = 100000; // a clock well away from 0
constexpr int kOn = GX_VALUE_MAX;
constexpr uint64_t kPass = 10;      // ms between passes

using Times = std::vector<uint64_t>;

const std::string kFirstWired = Connections(2, {1});
const std::string kBothWired = Connections(2, {1, 2});

// The value that left output 1 for a block at `input`; -1 when nothing was sent.
int Send(ModuleInstance &m, int input, uint16_t value, const std::string &inConn)
{
    TValueBlock b = Block(value);
    if (!m.action(input, 1, b, inConn, "1|"))
        return -1;
    return PlainValue(b);
}

// Passes every kPass ms from kStart + from to kStart + until. Each pass first calls
// `before` (which may feed other inputs), then sends input 1's value for the
// pass (relative time in, value out). Answers the relative times at which
// output 1 was on; every other pass must send a plain 0.
Times OnTimes(ModuleInstance &m, uint64_t until, const std::function<uint16_t(uint64_t)> &input,
              const std::string &inConn, const std::function<void(uint64_t)> &before = {}, uint64_t from = 0)
{
    Times on;
    for (uint64_t t = from; t <= until; t += kPass) {
        gxtest::SetClockMs(kStart + t);
        if (before)
            before(t);
        const int v = Send(m, 1, input(t), inConn);
        if (v == kOn)
            on.push_back(t);
        else
            EXPECT_EQ(v, 0) << "at " << t;
    }
    return on;
}

std::function<uint16_t(uint64_t)> Constant(uint16_t value)
{
    return [value](uint64_t) { return value; };
}

// One pass of "on" at each of the given times.
std::function<uint16_t(uint64_t)> PulsesAt(std::set<uint64_t> times)
{
    return [times](uint64_t t) { return static_cast<uint16_t>(times.count(t) ? kOn : 0); };
}

class PulseControlTempo : public ::testing::Test {
protected:
    void SetUp() override { gxtest::SetClockMs(kStart); }
};

} // namespace

// ---- BPMPulse ----

TEST_F(PulseControlTempo, BpmPulseSendsOnePassPerBeatOfTheTempo)
{
    struct Case {
        uint16_t tempo;
        uint64_t until;
        Times expected; // ms after create
        const char *why;
    } cases[] = {
        {1200, 2100, {510, 1020, 1530, 2040}, "120 BPM: the first pass more than 500 ms after the last"},
        {600, 2100, {1010, 2020}, "60 BPM"},
        {5119, 500, {120, 240, 360, 480}, "the top of the scale, 511.9 BPM"},
        {0, 3000, {}, "no tempo, no pulses"},
        {9, 3000, {}, "0.9 BPM: the first beat is more than a minute away"},
    };
    ModuleLibrary lib("proc_tempotick");
    lib.descriptor(); // init binds the library's clock to the test clock
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        gxtest::SetClockMs(kStart);
        ModuleInstance m(lib);
        EXPECT_EQ(OnTimes(m, c.until, Constant(c.tempo), kFirstWired), c.expected);
    }
}

TEST_F(PulseControlTempo, BpmPulseOnAFinerClockKeepsTheExactPeriod)
{
    ModuleLibrary lib("proc_tempotick");
    lib.descriptor();
    ModuleInstance m(lib);
    Times on;
    for (uint64_t t = 0; t <= 2100; ++t) {
        gxtest::SetClockMs(kStart + t);
        if (Send(m, 1, 1200, kFirstWired) == kOn)
            on.push_back(t);
    }
    EXPECT_EQ(on, (Times{501, 1002, 1503, 2004}));
}

TEST_F(PulseControlTempo, BpmPulseResetRestartsThePhase)
{
    // 120 BPM; the reset input is on from 1000 to 1090, delivered before the tempo.
    auto reset = [](ModuleInstance &m) {
        return [&m](uint64_t t) { EXPECT_EQ(Send(m, 2, t >= 1000 && t < 1100 ? kOn : 0, kBothWired), -1); };
    };
    ModuleLibrary lib("proc_tempotick");
    lib.descriptor();
    {
        SCOPED_TRACE("Pulse on reset: on through the reset, the next beat a period after it");
        ModuleInstance m(lib);
        EXPECT_EQ(OnTimes(m, 2200, Constant(1200), kBothWired, reset(m)),
                  (Times{510, 1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1600, 2110}));
    }
    {
        SCOPED_TRACE("without: off through the reset, then the overdue beat at once");
        gxtest::SetClockMs(kStart);
        ModuleInstance m(lib);
        m.open("");
        EXPECT_EQ(OnTimes(m, 2200, Constant(1200), kBothWired, reset(m)), (Times{510, 1100, 1610, 2120}));
    }
}

TEST_F(PulseControlTempo, BpmPulseIsInResetUntilTheResetInputSpeaks)
{
    ModuleLibrary lib("proc_tempotick");
    lib.descriptor();
    ModuleInstance ticked(lib), unticked(lib);
    unticked.open("");
    // The reset input is wired but has delivered nothing yet.
    EXPECT_EQ(OnTimes(ticked, 50, Constant(1200), kBothWired), (Times{0, 10, 20, 30, 40, 50}));
    EXPECT_EQ(OnTimes(unticked, 50, Constant(1200), kBothWired), Times{});
    // Its first "off" ends the reset; the phase runs from the last reset pass.
    EXPECT_EQ(Send(ticked, 2, 0, kBothWired), -1);
    EXPECT_EQ(OnTimes(ticked, 600, Constant(1200), kBothWired, {}, 60), (Times{560}));
}

TEST_F(PulseControlTempo, BpmPulseSettingsText)
{
    struct Case {
        const char *text, *saved;
    } cases[] = {{"1", "1"}, {"", ""}, {",1", ""}, {"1,", "1"}, {"yes", "1"}, {"0", "1"}};
    ModuleLibrary lib("proc_tempotick");
    for (const Case &c : cases) {
        ModuleInstance m(lib);
        EXPECT_EQ(m.save(), "1") << "ticked after create";
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved) << "\"" << c.text << "\"";
        EXPECT_TRUE(gxtest::ReportedErrors().empty()) << "any text is a valid flag";
    }
}

// ---- PulseBPM ----

TEST_F(PulseControlTempo, PulseBpmReadsTheMeanTempoOfThePulses)
{
    struct Case {
        Times pulses;
        std::vector<int> readings; // at each pulse's pass
        const char *why;
    } cases[] = {
        {{0, 500, 1000}, {0, 1200, 1200}, "one pulse alone reads 0; 500 ms apart is 120 BPM"},
        {{0, 1000}, {0, 600}, "60 BPM"},
        {{0, 400, 1000}, {0, 1500, 1200}, "the mean over every interval of the minute"},
        {{0, 700}, {0, 857}, "truncated: 85.71 BPM"},
        {{0, 100}, {0, 5119}, "600 BPM is beyond the scale"},
    };
    ModuleLibrary lib("proc_ticktempo");
    lib.descriptor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ModuleInstance m(lib);
        std::vector<int> readings;
        const std::set<uint64_t> pulses(c.pulses.begin(), c.pulses.end());
        for (uint64_t t = 0; t <= c.pulses.back(); t += kPass) {
            gxtest::SetClockMs(kStart + t);
            const int v = Send(m, 1, pulses.count(t) ? kOn : 0, kFirstWired);
            if (pulses.count(t))
                readings.push_back(v);
        }
        EXPECT_EQ(readings, c.readings);
    }
}

TEST_F(PulseControlTempo, PulseBpmCountsRisingEdgesOnly)
{
    ModuleLibrary lib("proc_ticktempo");
    lib.descriptor();
    ModuleInstance m(lib);
    // On for five passes, then again at 500: two pulses, not six.
    for (uint64_t t = 0; t <= 40; t += kPass) {
        gxtest::SetClockMs(kStart + t);
        Send(m, 1, kOn, kFirstWired);
    }
    gxtest::SetClockMs(kStart + 50);
    Send(m, 1, 0, kFirstWired);
    gxtest::SetClockMs(kStart + 500);
    EXPECT_EQ(Send(m, 1, kOn, kFirstWired), 1200);
}

TEST_F(PulseControlTempo, PulseBpmPulsesAgeOutAfterAMinute)
{
    ModuleLibrary lib("proc_ticktempo");
    lib.descriptor();
    ModuleInstance m(lib);
    auto at = [&](uint64_t t, uint16_t v) {
        gxtest::SetClockMs(kStart + t);
        return Send(m, 1, v, kFirstWired);
    };
    at(0, kOn);
    at(10, 0);
    at(500, kOn);
    at(510, 0);
    EXPECT_EQ(at(60000, 0), 1200) << "a stopped beat keeps its tempo for a minute";
    EXPECT_EQ(at(60001, 0), 0) << "then the oldest pulse no longer counts";
    EXPECT_EQ(at(61000, kOn), 0) << "the count stops at the first pulse older than a minute";
    at(61010, 0);
    EXPECT_EQ(at(61500, kOn), 1200);
}

TEST_F(PulseControlTempo, PulseBpmResetForgetsTheHistory)
{
    ModuleLibrary lib("proc_ticktempo");
    lib.descriptor();
    ModuleInstance m(lib);
    auto beat = [&](uint64_t t) {
        gxtest::SetClockMs(kStart + t);
        const int v = Send(m, 1, kOn, kBothWired);
        gxtest::SetClockMs(kStart + t + kPass);
        Send(m, 1, 0, kBothWired);
        return v;
    };
    beat(0);
    EXPECT_EQ(beat(500), 1200);
    gxtest::SetClockMs(kStart + 700);
    EXPECT_EQ(Send(m, 2, kOn, kBothWired), -1) << "the reset input sends nothing";
    EXPECT_EQ(Send(m, 1, 0, kBothWired), 0);
    gxtest::SetClockMs(kStart + 710);
    EXPECT_EQ(Send(m, 2, 0, kBothWired), -1);
    EXPECT_EQ(beat(1000), 0) << "one new pulse alone";
    EXPECT_EQ(beat(2000), 600) << "two new pulses, the old ones forgotten";
}

TEST_F(PulseControlTempo, PulseBpmPulsesWithinOneMillisecondReadTheTopOfTheScale)
{
    ModuleLibrary lib("proc_ticktempo");
    lib.descriptor();
    ModuleInstance m(lib);
    EXPECT_EQ(Send(m, 1, kOn, kFirstWired), 0);
    EXPECT_EQ(Send(m, 1, 0, kFirstWired), 0);
    EXPECT_EQ(Send(m, 1, kOn, kFirstWired), kOn) << "a span of 0 ms, like 1 ms, is faster than the scale";
    gxtest::AdvanceClockMs(1);
    EXPECT_EQ(Send(m, 1, 0, kFirstWired), kOn);
}

TEST_F(PulseControlTempo, PulseBpmKeepsCountingWhenTheHistoryIsFull)
{
    ModuleLibrary lib("proc_ticktempo");
    lib.descriptor();
    ModuleInstance m(lib);
    // 1000 pulses, 150 ms apart: far more than the history holds; the last
    // minute holds 401 of them, 400 BPM.
    int reading = -1;
    for (uint64_t k = 0; k < 1000; ++k) {
        gxtest::SetClockMs(kStart + k * 150);
        reading = Send(m, 1, kOn, kFirstWired);
        gxtest::AdvanceClockMs(kPass);
        Send(m, 1, 0, kFirstWired);
    }
    EXPECT_EQ(reading, 4000);
    // 600 more, 20 ms apart: the history overflows within the minute.
    for (uint64_t k = 0; k < 600; ++k) {
        gxtest::AdvanceClockMs(10);
        reading = Send(m, 1, kOn, kFirstWired);
        gxtest::AdvanceClockMs(10);
        Send(m, 1, 0, kFirstWired);
    }
    EXPECT_EQ(reading, 5119);
}

// ---- BeatStabilize ----

TEST_F(PulseControlTempo, BeatStabilizeGeneratesAtTheAveragePeriod)
{
    struct Case {
        Times beats;
        uint64_t until;
        Times expected;
        const char *why;
    } cases[] = {
        {{0, 500, 1000}, 2100, {500, 1000, 1500, 2000}, "two beats set the period; the pulse goes on without them"},
        {{0, 400, 1000}, 2000, {400, 800, 1300, 1800}, "each beat updates the average: 400, then 500"},
        {{0}, 2000, {}, "one beat is no tempo"},
    };
    ModuleLibrary lib("proc_evenbeat");
    lib.descriptor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ModuleInstance m(lib);
        EXPECT_EQ(OnTimes(m, c.until, PulsesAt({c.beats.begin(), c.beats.end()}), kFirstWired), c.expected);
    }
}

TEST_F(PulseControlTempo, BeatStabilizeAveragesTheLastTwentyBeats)
{
    // Ten beats 1000 ms apart, then `fast` beats 500 ms apart, then silence: the
    // period of the generated pulse shows the average.
    struct Case {
        int fast;
        uint64_t period;
    } cases[] = {{19, 500}, {18, 530}}; // 18: one 1000 ms interval is still in: 10000 / 19 = 526
    ModuleLibrary lib("proc_evenbeat");
    lib.descriptor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fast);
        ModuleInstance m(lib);
        std::set<uint64_t> beats;
        for (uint64_t k = 0; k < 10; ++k)
            beats.insert(k * 1000);
        for (uint64_t k = 1; k <= static_cast<uint64_t>(c.fast); ++k)
            beats.insert(9000 + k * 500);
        const uint64_t last = *beats.rbegin();
        const Times on = OnTimes(m, last + 3000, PulsesAt(beats), kFirstWired);
        ASSERT_GE(on.size(), 2u);
        EXPECT_EQ(on[on.size() - 1] - on[on.size() - 2], c.period);
    }
}

TEST_F(PulseControlTempo, BeatStabilizeLetsPulsesThroughWhileInactive)
{
    struct Case {
        std::string inConn;
        bool sendOff; // the active input has delivered "off"
        bool generated;
    } cases[] = {
        {"1|", false, true},      // a list without field 2: unwired, active
        {"1||", false, true},
        {"1| |", false, true},    // blanks only count as empty
        {"1|1|", false, false},   // wired, nothing heard yet
        {"1|1|", true, false},
    };
    ModuleLibrary lib("proc_evenbeat");
    lib.descriptor();
    for (const Case &c : cases) {
        SCOPED_TRACE("\"" + c.inConn + "\"");
        ModuleInstance m(lib);
        if (c.sendOff) {
            TValueBlock off = Block(0);
            EXPECT_FALSE(m.action(2, 1, off, c.inConn));
        }
        const TValueBlock beat = gxtest::Spectrum(3);
        TValueBlock b = beat;
        ASSERT_TRUE(m.action(1, 1, b, c.inConn));
        if (c.generated)
            EXPECT_EQ(PlainValue(b), 0) << "one beat: nothing generated yet";
        else
            EXPECT_TRUE(gxtest::SameBlock(b, beat)) << "passes unchanged";
    }
}

TEST_F(PulseControlTempo, BeatStabilizeKeepsItsPhaseWhileInactive)
{
    ModuleLibrary lib("proc_evenbeat");
    lib.descriptor();
    ModuleInstance m(lib);
    // Beats every 500 ms until 1000; the active input turns on at 1200.
    auto active = [&m](uint64_t t) { EXPECT_EQ(Send(m, 2, t >= 1200 ? kOn : 0, kBothWired), -1); };
    const Times on = OnTimes(m, 2100, PulsesAt({0, 500, 1000}), kBothWired, active);
    EXPECT_EQ(on, (Times{0, 500, 1000, 1500, 2000})) << "the beats pass, then the pulse continues in phase";
}
