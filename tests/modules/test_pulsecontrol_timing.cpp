// Require, TimeLimit, Extend and Keep on the test clock: each rule over passes
// of on/off input, and their shared settings text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"
#include "test_clock.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

constexpr uint64_t kStart = 100000; // a clock well away from 0

// One pass per character of input ('1' on, '0' off), stepMs apart, the first at
// the current clock. Answers the outputs the same way ('?' for anything that is
// not a plain on/off block, '-' when nothing was sent).
std::string Passes(ModuleInstance &m, const std::string &input, uint64_t stepMs)
{
    std::string out;
    for (size_t i = 0; i < input.size(); ++i) {
        if (i > 0)
            gxtest::AdvanceClockMs(stepMs);
        // On only by its rounded mean (513 ones in 1024), so the module must average it.
        TValueBlock b = Block(0);
        if (input[i] == '1')
            for (int k = 0; k < 513; ++k)
                b.Values[k] = 1;
        if (!m.action(1, 1, b, "1|", "1|")) {
            out += '-';
            continue;
        }
        const int v = gxtest::PlainValue(b);
        out += v == GX_VALUE_MAX ? '1' : v == 0 ? '0' : '?';
    }
    return out;
}

struct TimingCase {
    const char *library;
    const char *settings; // opened after create; nullptr keeps the default 50
    uint64_t stepMs;
    const char *input;
    const char *expected;
    const char *why;
};

class PulseControlTiming : public ::testing::Test {
protected:
    void SetUp() override { gxtest::SetClockMs(kStart); }
};

} // namespace

TEST_F(PulseControlTiming, EachRuleOverPassesOfInput)
{
    const TimingCase cases[] = {
        // Require: the input must stay on for more than the time.
        {"proc_demand", nullptr, 10, "111110000", "000000000", "on for 40 ms of 50: never"},
        {"proc_demand", nullptr, 10, "1111111100", "0000001100", "on for 70 ms: from the first pass after 50"},
        {"proc_demand", nullptr, 10, "111111011111110", "000000000000010", "going off restarts the wait"},
        {"proc_demand", "0", 1, "1110", "0110", "time 0: one millisecond after the rise"},
        {"proc_demand", "0", 0, "111", "000", "time 0: not within the millisecond of the rise"},
        {"proc_demand", "100", 10, "1111111111111", "0000000000011", "the opened time counts"},
        // TimeLimit: on for at most the time, then off until the input goes off and on.
        {"proc_maxtime", nullptr, 10, "11111111001110", "11111100001110", "limit 50, passes every 10 ms"},
        {"proc_maxtime", "0", 10, "11101110", "10001000", "time 0: only the pass of the rise"},
        {"proc_maxtime", "0", 0, "1110", "1110", "time 0: and later passes in the same millisecond"},
        {"proc_maxtime", "60000", 1000, "111111111", "111111111", "a long limit"},
        // Extend: on until the time after the input went off.
        {"proc_stretch", "200", 50, "11100000000", "11111111000", "200 ms after going off, not after going on"},
        {"proc_stretch", "200", 50, "1000010000000", "1111111111100", "a new pulse restarts the time"},
        {"proc_stretch", "0", 10, "1100", "1110", "time 0: the pass of going off still counts"},
        // Keep: every pulse lasts at least the time.
        {"proc_hold", "200", 10, "1000000000000000000000000", "1111111111111111111100000",
         "a one-pass pulse lasts 200 ms"},
        {"proc_hold", "200", 10, "1000000000100000000000000", "1111111111111111111100000",
         "a pulse while kept does not restart the time"},
        {"proc_hold", "200", 50, "11111110011", "11111110011", "a pulse longer than the time ends with the input"},
        {"proc_hold", "0", 10, "1010", "1010", "time 0 follows the input"},
    };
    for (const TimingCase &c : cases) {
        SCOPED_TRACE(std::string(c.library) + ": " + c.why);
        ModuleLibrary lib(c.library);
        lib.descriptor(); // init binds the library's clock to the test clock
        gxtest::SetClockMs(kStart);
        ModuleInstance m(lib);
        if (c.settings)
            m.open(c.settings);
        EXPECT_EQ(Passes(m, c.input, c.stepMs), c.expected);
    }
}

TEST_F(PulseControlTiming, ExtendStartsOffWhateverTheClockReads)
{
    // Just after the clock's start (or its 32-bit wrap) "now - 0" is small.
    ModuleLibrary lib("proc_stretch");
    lib.descriptor();
    gxtest::SetClockMs(5);
    ModuleInstance m(lib);
    m.open("10000");
    EXPECT_EQ(Passes(m, "00011000", 10), "00011111");
}

TEST_F(PulseControlTiming, SettingsTextRoundTripsAndBadTextKeepsTheTime)
{
    struct Case {
        const char *text;
        const char *saved;  // after opening text on an instance whose time is 250
        const char *error;  // the report to the host, or nullptr
    } cases[] = {
        {"750", "750", nullptr},
        {"0", "0", nullptr},
        {"60000", "60000", nullptr},
        {"750,extra", "750", nullptr},
        {" 300 ", "300", nullptr},
        {"", "250", nullptr},
        {",500", "250", nullptr},
        {"abc", "250", "EConvertError: 'abc' is not a valid integer value"},
        {"12abc,7", "250", "EConvertError: '12abc' is not a valid integer value"},
        {"1.5", "250", "EConvertError: '1.5' is not a valid integer value"},
        {"   ", "250", "EConvertError: '   ' is not a valid integer value"},
        {"99999999999", "250", "EConvertError: '99999999999' is not a valid integer value"},
    };
    for (const char *library : {"proc_demand", "proc_maxtime", "proc_stretch", "proc_hold"}) {
        ModuleLibrary lib(library);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(library) + " \"" + c.text + "\"");
            ModuleInstance m(lib);
            EXPECT_EQ(m.save(), "50") << "time after create";
            m.open("250");
            gxtest::ClearReportedErrors();
            m.open(c.text);
            EXPECT_EQ(m.save(), c.saved);
            if (c.error)
                EXPECT_EQ(gxtest::ReportedErrors(), std::vector<std::string>{c.error});
            else
                EXPECT_TRUE(gxtest::ReportedErrors().empty());
        }
    }
}

TEST_F(PulseControlTiming, ABadTextLeavesTheRuleWorkingWithTheOldTime)
{
    ModuleLibrary lib("proc_demand");
    lib.descriptor();
    ModuleInstance m(lib);
    m.open("20");
    m.open("twenty");
    EXPECT_EQ(Passes(m, "11111", 10), "00011");
}
