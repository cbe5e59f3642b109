// Fade and Event driven through their exports; Fade on the test clock.
#include <gtest/gtest.h>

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
using gxtest::SameBlock;
using gxtest::Spectrum;

namespace {

constexpr int kFadeIn = 1, kFadeOut = 2, kFullOn = 3, kFullOff = 4;

class FadeModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        gxtest::SetClockMs(1000000);
        lib_.descriptor(); // init binds the library's clock to the test clock
    }

    // One pass with every input wired: input k gets an on block when it is in
    // `pulses`, an off block otherwise, in input order. Answers the level sent
    // after the last input (the stepping one).
    int Pass(ModuleInstance &m, std::initializer_list<int> pulses = {}, int wiredUpTo = 4)
    {
        std::vector<int> wired;
        for (int k = 1; k <= wiredUpTo; ++k)
            wired.push_back(k);
        std::string conn;
        for (int k = 1; k <= 4; ++k)
            conn += k <= wiredUpTo ? "1|" : "|";
        int level = -1;
        for (int k = 1; k <= wiredUpTo; ++k) {
            bool on = false;
            for (int p : pulses)
                on = on || p == k;
            TValueBlock b = Block(on ? GX_VALUE_MAX : 0);
            EXPECT_TRUE(m.action(k, 1, b, conn, "1|"));
            level = PlainValue(b);
            EXPECT_GE(level, 0) << "not a plain block";
        }
        return level;
    }

    // Passes every stepMs until `passes` passes have run; the levels sent.
    std::vector<int> Run(ModuleInstance &m, int passes, uint64_t stepMs, int wiredUpTo = 4)
    {
        std::vector<int> levels;
        for (int i = 0; i < passes; ++i) {
            gxtest::AdvanceClockMs(stepMs);
            levels.push_back(Pass(m, {}, wiredUpTo));
        }
        return levels;
    }

    ModuleLibrary lib_{"proc_blend"};
};

} // namespace

TEST_F(FadeModule, RecordAndDescriptor)
{
    EXPECT_EQ(lib_.descriptor(), "PFade");
    ModuleInstance m(lib_);
    const TModuleRecord *r = m.record;
    EXPECT_STREQ(r->Name, "Fade");
    EXPECT_NE(r->HasSettings, 0);
    EXPECT_EQ(r->MinHeight, 56);
    EXPECT_EQ(r->OutputsTop, 32);
    EXPECT_EQ(r->TitleTop, -1);
    EXPECT_EQ(r->InputsTop, -1);
    EXPECT_EQ(r->Width, -1);
    EXPECT_EQ(r->InputCount, 4);
    EXPECT_EQ(r->OutputCount, 1);
    EXPECT_STREQ(r->InputNames, "Fade in pulse|Fade out pulse|Full on pulse|Full off pulse");
    EXPECT_STREQ(r->OutputNames, "Faded value");
    EXPECT_EQ(lib_.openscene, nullptr);
    EXPECT_EQ(m.save(), "1000");
}

TEST_F(FadeModule, ClimbsBy5120PerSecondOfPassesAndStopsAtFullScale)
{
    ModuleInstance m(lib_);
    EXPECT_EQ(Pass(m), 0) << "holds at 0 after create";
    gxtest::AdvanceClockMs(10);
    EXPECT_EQ(Pass(m, {kFadeIn}), 51) << "5120 / 1000 * 10 = 51.2";
    // Passes every 100 ms: 512 a step, up to 5119 and no further.
    EXPECT_EQ(Run(m, 11, 100),
              (std::vector<int>{563, 1075, 1587, 2099, 2611, 3123, 3635, 4147, 4659, 5119, 5119}));
    // A full-off pulse drops it to 0 at once and stops the fade.
    gxtest::AdvanceClockMs(10);
    EXPECT_EQ(Pass(m, {kFullOff}), 0);
    EXPECT_EQ(Run(m, 3, 100), (std::vector<int>{0, 0, 0}));
}

TEST_F(FadeModule, TheStepFollowsTheClockNotTheNumberOfPasses)
{
    // Half a second of fading in, in passes of 10, 25, 50 or 250 ms.
    struct Case {
        uint64_t stepMs;
        int passes;
        int level;
    } cases[] = {{10, 50, 50 * 51}, {25, 20, 20 * 128}, {50, 10, 2560}, {250, 2, 2560}, {500, 1, 2560}};
    for (const Case &c : cases) {
        ModuleInstance m(lib_);
        Pass(m, {kFadeIn});
        EXPECT_EQ(Run(m, c.passes, c.stepMs).back(), c.level) << "passes of " << c.stepMs << " ms";
    }
}

TEST_F(FadeModule, StepsRoundHalfToEven)
{
    // Fade time 2048: 2.5 per ms.
    struct Case {
        uint64_t stepMs;
        int perStep;
    } cases[] = {{1, 2}, {3, 8}, {5, 12}, {7, 18}, {2, 5}};
    for (const Case &c : cases) {
        ModuleInstance m(lib_);
        m.open("2048");
        Pass(m, {kFadeIn});
        EXPECT_EQ(Run(m, 4, c.stepMs), (std::vector<int>{c.perStep, 2 * c.perStep, 3 * c.perStep, 4 * c.perStep}))
            << c.stepMs << " ms a pass";
    }
}

TEST_F(FadeModule, FadesOutAndKeepsItsDirectionAtTheEnd)
{
    ModuleInstance m(lib_);
    m.open("500");
    EXPECT_EQ(Pass(m, {kFullOn}), GX_VALUE_MAX);
    gxtest::AdvanceClockMs(100);
    EXPECT_EQ(Pass(m, {kFadeOut}), GX_VALUE_MAX - 1024);
    EXPECT_EQ(Run(m, 5, 100), (std::vector<int>{3071, 2047, 1023, 0, 0}));
    // The fade has reached its end; a full-on pulse jumps up and holds.
    gxtest::AdvanceClockMs(10);
    EXPECT_EQ(Pass(m, {kFullOn}), GX_VALUE_MAX);
    EXPECT_EQ(Run(m, 1, 100), std::vector<int>{GX_VALUE_MAX}) << "full on holds";
    gxtest::AdvanceClockMs(10);
    Pass(m, {kFadeIn});
    EXPECT_EQ(Run(m, 1, 100), std::vector<int>{GX_VALUE_MAX});
    gxtest::AdvanceClockMs(10);
    Pass(m, {kFullOff});
    EXPECT_EQ(Run(m, 2, 100), (std::vector<int>{0, 0}));
}

TEST_F(FadeModule, TheLaterCommandOfAPassWins)
{
    ModuleInstance a(lib_);
    Pass(a, {kFullOn});
    // Fade out (input 2) arrives before full on (input 3): full on holds.
    gxtest::AdvanceClockMs(100);
    EXPECT_EQ(Pass(a, {kFadeOut, kFullOn}), GX_VALUE_MAX);
    EXPECT_EQ(Run(a, 1, 100), std::vector<int>{GX_VALUE_MAX});

    // The other way round (blocks arrive in the order of their sources): full
    // on first, then fade out, which fades down from full scale.
    ModuleInstance b(lib_);
    const std::string all = Connections(4, {1, 2, 3, 4});
    Pass(b);
    gxtest::AdvanceClockMs(100);
    TValueBlock on = Block(GX_VALUE_MAX), off = Block(0);
    b.action(kFullOn, 1, on, all, "1|");
    on = Block(GX_VALUE_MAX);
    b.action(kFadeOut, 1, on, all, "1|");
    b.action(kFadeIn, 1, off, all, "1|");
    off = Block(0);
    ASSERT_TRUE(b.action(kFullOff, 1, off, all, "1|"));
    EXPECT_EQ(PlainValue(off), GX_VALUE_MAX - 512);
}

TEST_F(FadeModule, OnlyTheHighestWiredInputStepsTheFade)
{
    // Only "Fade in pulse" wired: input 1 steps at every arrival.
    ModuleInstance alone(lib_);
    Pass(alone, {kFadeIn}, 1);
    EXPECT_EQ(Run(alone, 3, 100, 1), (std::vector<int>{512, 1024, 1536}));

    // All four wired: the calls for inputs 1 to 3 send the level without moving it.
    ModuleInstance m(lib_);
    const std::string all = Connections(4, {1, 2, 3, 4});
    Pass(m, {kFadeIn});
    gxtest::AdvanceClockMs(100);
    for (int k = 1; k <= 3; ++k) {
        TValueBlock b = Block(0);
        ASSERT_TRUE(m.action(k, 1, b, all, "1|"));
        EXPECT_EQ(PlainValue(b), 0) << "input " << k;
    }
    TValueBlock b = Block(0);
    m.action(4, 1, b, all, "1|");
    EXPECT_EQ(PlainValue(b), 512);
    // The time runs from one step to the next, however many calls come between.
    gxtest::AdvanceClockMs(50);
    b = Block(0);
    m.action(2, 1, b, all, "1|");
    gxtest::AdvanceClockMs(50);
    b = Block(0);
    m.action(4, 1, b, all, "1|");
    EXPECT_EQ(PlainValue(b), 1024);
}

TEST_F(FadeModule, AFadeCommandedInTheFirstPassStillTakesTheFadeTime)
{
    // The clock has run for long before the module was made: that time is no fade.
    gxtest::SetClockMs(50000000);
    ModuleInstance m(lib_);
    EXPECT_EQ(Pass(m, {kFadeIn}), 0);
    EXPECT_EQ(Run(m, 2, 100), (std::vector<int>{512, 1024}));
}

TEST_F(FadeModule, OffBlocksCommandNothing)
{
    ModuleInstance m(lib_);
    Pass(m, {kFullOn});
    gxtest::AdvanceClockMs(100);
    // 512 in sum is off, whatever input it reaches.
    const std::string all = Connections(4, {1, 2, 3, 4});
    for (int k = 1; k <= 4; ++k) {
        TValueBlock b = Block(0);
        b.Values[0] = 512;
        m.action(k, 1, b, all, "1|");
    }
    EXPECT_EQ(Run(m, 1, 100), std::vector<int>{GX_VALUE_MAX});
}

TEST_F(FadeModule, SettingsTextIsTheFadeTime)
{
    struct Case {
        const char *text;
        const char *saved; // opened over a fade time of 250
        int errors;
    } cases[] = {
        {"2000", "2000", 0}, {"100000", "100000", 0}, {"1", "1", 0}, {"750|extra", "750", 0},
        {" 300 ", "300", 0}, {"300,5", "250", 1},     {"", "250", 1}, {"abc", "250", 1},
        {"|500", "250", 1},  {"1.5", "250", 1},       {"0", "1", 0}, {"-40", "1", 0},
    };
    for (const Case &c : cases) {
        ModuleInstance m(lib_);
        m.open("250");
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved) << "text \"" << c.text << "\"";
        ASSERT_EQ(static_cast<int>(gxtest::ReportedErrors().size()), c.errors) << "text \"" << c.text << "\"";
        if (c.errors) {
            const std::string field = std::string(c.text).substr(0, std::string(c.text).find('|'));
            EXPECT_EQ(gxtest::ReportedErrors().front(), "EConvertError: '" + field + "' is not a valid integer value");
        }
    }
    gxtest::ClearReportedErrors();
}

TEST_F(FadeModule, AFadeTimeOfZeroOrBelowMovesTheWholeWayAtTheNextPass)
{
    for (const char *text : {"0", "-1000"}) {
        ModuleInstance m(lib_);
        m.open(text);
        Pass(m, {kFadeIn});
        EXPECT_EQ(Run(m, 1, 10), std::vector<int>{GX_VALUE_MAX}) << text;
        gxtest::AdvanceClockMs(10);
        Pass(m, {kFadeOut});
        EXPECT_EQ(Run(m, 1, 10), std::vector<int>{0}) << text;
    }
}

TEST(EventModule, RecordAndDescriptor)
{
    ModuleLibrary lib("proc_trigger");
    EXPECT_EQ(lib.descriptor(), "PEvent");
    ModuleInstance m(lib);
    const TModuleRecord *r = m.record;
    EXPECT_STREQ(r->Name, "Event");
    EXPECT_EQ(r->HasSettings, 0);
    EXPECT_EQ(r->MinHeight, -1);
    EXPECT_EQ(r->TitleTop, -1);
    EXPECT_EQ(r->OutputsTop, -1);
    EXPECT_EQ(r->InputCount, 1);
    EXPECT_EQ(r->OutputCount, 1);
    EXPECT_STREQ(r->InputNames, "Input spectrum");
    EXPECT_STREQ(r->OutputNames, "Periodic output spectrum");
    m.open("anything");
    EXPECT_EQ(m.save(), "");
}

TEST(EventModule, SendsASpectrumOnlyWhenItChanged)
{
    ModuleLibrary lib("proc_trigger");
    ModuleInstance m(lib);
    TValueBlock oneChanged = Spectrum(3);
    oneChanged.Values[777] ^= 1;
    struct Step {
        TValueBlock in;
        bool sent;
    } steps[] = {
        {Block(0), false},       // the stored block starts as zeros
        {Block(0), false},
        {Spectrum(3), true},     // the first non-zero block
        {Spectrum(3), false},    // the same block again
        {oneChanged, true},      // one position differs: the whole block again
        {oneChanged, false},
        {Spectrum(3), true},     // back to an earlier one is a change too
        {Block(0), true},
        {Block(0), false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        TValueBlock b = steps[i].in;
        EXPECT_EQ(m.action(1, 1, b, "1|", "1|"), steps[i].sent) << "step " << i;
        EXPECT_TRUE(SameBlock(b, steps[i].in)) << "step " << i << ": the block passes unchanged";
    }
    // Every instance compares against its own blocks.
    ModuleInstance other(lib);
    TValueBlock b = Spectrum(3);
    EXPECT_TRUE(other.action(1, 1, b, "1|", "1|"));
}
