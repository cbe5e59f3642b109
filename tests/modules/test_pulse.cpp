// Pulse: one-pass pulses whenever the delay has run out, on the test clock.
#include <gtest/gtest.h>

#include "module_harness.h"
#include "module_push.h"
#include "error_capture.h"
#include "test_clock.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::PlainValue;

namespace {

class PulseModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        gxtest::SetClockMs(1000);
        lib_.descriptor(); // init binds the library's clock to the test clock
    }

    // One pass: the host hands the source a scratch block for output 1.
    int Pass(ModuleInstance &m)
    {
        TValueBlock b = gxtest::Spectrum(77); // whatever was in the scratch block
        EXPECT_TRUE(m.action(0, 1, b, "", "1|"));
        const int v = PlainValue(b);
        EXPECT_TRUE(v == 0 || v == GX_VALUE_MAX) << "not a plain on/off block: " << v;
        return v;
    }

    // Runs passes every stepMs until `until`; answers the times of the pulses.
    std::vector<uint64_t> PulseTimes(ModuleInstance &m, uint64_t stepMs, uint64_t until)
    {
        std::vector<uint64_t> times;
        for (; gxtest::ClockNowMs() <= until; gxtest::AdvanceClockMs(stepMs))
            if (Pass(m) == GX_VALUE_MAX)
                times.push_back(gxtest::ClockNowMs());
        return times;
    }

    ModuleLibrary lib_{"in_ticker"};
};

} // namespace

TEST_F(PulseModule, PulsesAtOnceThenWhenMoreThanTheDelayHasPassed)
{
    ModuleInstance m(lib_);
    // Delay 500, a pass every 20 ms: 500 ms after a pulse is not yet "more than".
    EXPECT_EQ(PulseTimes(m, 20, 2200), (std::vector<uint64_t>{1000, 1520, 2040}));
}

TEST_F(PulseModule, TheDelayBoundaryIsExclusive)
{
    ModuleInstance m(lib_);
    ASSERT_EQ(Pass(m), GX_VALUE_MAX); // at 1000
    gxtest::SetClockMs(1010);
    EXPECT_EQ(Pass(m), 0);
    gxtest::SetClockMs(1500);
    EXPECT_EQ(Pass(m), 0);
    gxtest::SetClockMs(1501);
    EXPECT_EQ(Pass(m), GX_VALUE_MAX);
}

TEST_F(PulseModule, EveryPulseIsFollowedByAPassOfZero)
{
    ModuleInstance m(lib_);
    ASSERT_EQ(Pass(m), GX_VALUE_MAX);
    gxtest::AdvanceClockMs(60000); // long overdue
    EXPECT_EQ(Pass(m), 0);
    EXPECT_EQ(Pass(m), GX_VALUE_MAX);
    // Delay 0 alternates as long as the clock moves between passes.
    m.open("0");
    std::string seen;
    for (int i = 0; i < 6; ++i) {
        gxtest::AdvanceClockMs(10);
        seen += Pass(m) ? '1' : '0';
    }
    EXPECT_EQ(seen, "010101");
}

TEST_F(PulseModule, FirstPassPulsesWhateverTheClockSays)
{
    gxtest::SetClockMs(0);
    ModuleInstance first(lib_);
    EXPECT_EQ(Pass(first), GX_VALUE_MAX);
    gxtest::SetClockMs(30);
    ModuleInstance second(lib_); // its own state: pulses although the first just did
    EXPECT_EQ(Pass(second), GX_VALUE_MAX);
    EXPECT_EQ(Pass(first), 0);
    EXPECT_EQ(Pass(first), 0);
}

TEST_F(PulseModule, OpenedDelayGovernsTheSchedule)
{
    ModuleInstance fast(lib_), slow(lib_);
    fast.open("100");
    slow.open("1000");
    std::vector<uint64_t> fastTimes, slowTimes;
    for (; gxtest::ClockNowMs() <= 2200; gxtest::AdvanceClockMs(20)) {
        if (Pass(fast))
            fastTimes.push_back(gxtest::ClockNowMs());
        if (Pass(slow))
            slowTimes.push_back(gxtest::ClockNowMs());
    }
    EXPECT_EQ(fastTimes, (std::vector<uint64_t>{1000, 1120, 1240, 1360, 1480, 1600, 1720, 1840,
                                                1960, 2080, 2200}));
    EXPECT_EQ(slowTimes, (std::vector<uint64_t>{1000, 2020}));
}

TEST_F(PulseModule, SettingsTextRoundTripsAndBadTextKeepsTheDelay)
{
    struct Case {
        const char *text;
        const char *saved; // after opening text on an instance whose delay is 250
    } cases[] = {
        {"750", "750"},
        {"0", "0"},
        {"3600000", "3600000"},
        {"750,extra", "750"},
        {" 300 ", "300"},
        {"+40", "40"},
        {"", "250"},
        {"   ", "250"},
        {"abc", "250"},
        {"12abc", "250"},
        {"1.5", "250"},
        {"-", "250"},
        {"+", "250"},
        {"+-5", "250"},
        {"0x10", "250"},
        {"99999999999", "250"},
        {",500", "250"},
    };
    for (const Case &c : cases) {
        ModuleInstance m(lib_);
        EXPECT_EQ(m.save(), "500") << "delay after create";
        m.open("250");
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved) << "text \"" << c.text << "\"";
        // A text that is kept out is reported, like any error of the host.
        const bool rejected = std::string(c.saved) == "250";
        EXPECT_EQ(gxtest::ReportedErrors().size(), rejected ? 1u : 0u) << "text \"" << c.text << "\"";
    }
    ModuleInstance m(lib_);
    lib_.open(m.record, nullptr);
    EXPECT_EQ(m.save(), "500");
}
