// RandomPattern, Random, Counter and Switch driven through their exports the way
// the host's pass drives them: one call per output for every arriving block.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"

using gxtest::Block;
using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::PlainValue;
using gxtest::Push;
using gxtest::Sent;

namespace {

constexpr uint16_t kOn = GX_VALUE_MAX;
constexpr uint16_t kOff = 0;
// Connection text with all eight outputs wired, so that a test using it sees whatever the module
// chooses to light.
const std::string kAllOutputs = Connections(8, {1, 2, 3, 4, 5, 6, 7, 8});

std::string Numbered(const std::string &prefix, int first, int last, const std::string &suffix = "")
{
    // The last item gets its bar too: Numbered("Random channel ", 1, 8, " status") ends in "Random
    // channel 8 status|". The input name lists below are written without a closing bar.
    std::string list;
    for (int k = first; k <= last; ++k)
        list += prefix + std::to_string(k) + suffix + "|";
    return list;
}

// The text up to the first "|".
std::string NextField(const std::string &text)
{
    // Without a bar, find answers npos and substr returns the whole text. "4x|5" gives "4x" and
    // "|5" gives an empty string.
    return text.substr(0, text.find('|'));
}

// The outputs that sent a plain 5119; every other output must have sent a plain 0.
std::set<int> Lit(const Sent &sent)
{
    // Sent is indexed by output number, so the loop starts at 1. An output that sent nothing fails
    // the test here, so an empty result means that zeros arrived, not that the module was silent.
    // Tests for silence use SentOutputs instead.
    std::set<int> lit;
    for (size_t o = 1; o < sent.size(); ++o) {
        EXPECT_TRUE(sent[o].has_value()) << "output " << o << " sent nothing";
        if (!sent[o])
            continue;
        // The function returns a value, so it cannot use the ASSERT macros. The continue above is
        // what keeps an empty optional from being read here.
        const int v = PlainValue(*sent[o]);
        EXPECT_TRUE(v == kOn || v == kOff) << "output " << o << " sent " << v;
        if (v == kOn)
            lit.insert(static_cast<int>(o));
    }
    return lit;
}

// A one-pass pulse: a pass with the block on, then a pass with it off. Answers
// what the pass with the block on sent.
Sent Pulse(ModuleInstance &m, int input, const std::string &inConn, const std::string &outConn)
{
    Sent sent = Push(m, input, Block(kOn), inConn, outConn);
    // The off block ends the pulse, which makes the next Pulse on this input a fresh rising edge.
    // Its own outputs are dropped, so a test that needs the state between pulses pushes an off
    // block itself.
    Push(m, input, Block(kOff), inConn, outConn);
    return sent;
}

// GoogleTest builds a new fixture for each test. The libraries are members, so they outlive the
// module instances, which are locals of the test bodies.
class PulseResponse : public ::testing::Test {
protected:
    ModuleLibrary pattern_{"proc_chancepattern"};
    ModuleLibrary random_{"proc_chance"};
    ModuleLibrary counter_{"proc_tally"};
    ModuleLibrary switch_{"proc_route"};
};

} // namespace

TEST_F(PulseResponse, RecordsDescribeTheModules)
{
    struct Case {
        ModuleLibrary &lib;
        const char *descriptor, *name;
        int minHeight, titleTop, outputsTop, inputs, outputs;
        std::string inputNames, outputNames;
    } cases[] = {
        {pattern_, "PRandomPattern|Pulse Response", "RandomPattern", -1, -1, -1, 3, 8,
         "Pulse|Randomize pulse|Reset status", Numbered("Random pattern channel ", 1, 8, " status")},
        {random_, "PRandom|Pulse Response", "Random", 56, 8, 32, 2, 8, "Pulse|Reset status",
         Numbered("Random channel ", 1, 8, " status")},
        {counter_, "PCounter|Pulse Response", "Counter", -1, -1, -1, 2, 1, "Count pulse|Reset status",
         "Count value"},
        {switch_, "PSwitch|Pulse Response", "Switch", -1, -1, -1, 1, 2, "Switch pulse",
         "Switch status a|Switch status b"},
    };
    // Serves as a unique address for the host window. The test merely checks that the record
    // carries the same pointer.
    int panel = 0;
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lib.descriptor(), c.descriptor);
        ModuleInstance m(c.lib, &panel);
        const TModuleRecord *r = m.record;
        EXPECT_EQ(r->HostWindow, &panel);
        EXPECT_STREQ(r->Name, c.name);
        EXPECT_EQ(r->HasSettings, 0);
        EXPECT_EQ(r->Width, -1);
        EXPECT_EQ(r->InputsTop, -1);
        EXPECT_EQ(r->MinHeight, c.minHeight);
        EXPECT_EQ(r->TitleTop, c.titleTop);
        EXPECT_EQ(r->OutputsTop, c.outputsTop);
        EXPECT_EQ(r->InputCount, c.inputs);
        EXPECT_EQ(r->OutputCount, c.outputs);
        EXPECT_EQ(std::string(r->InputNames), c.inputNames);
        EXPECT_EQ(std::string(r->OutputNames), c.outputNames);
        EXPECT_NE(r->Data, nullptr);
        EXPECT_EQ(r->Services, nullptr);
        EXPECT_EQ(c.lib.openscene, nullptr);
        EXPECT_EQ(c.lib.keyboard, nullptr);
        c.lib.show(m.record, nullptr); // no panel: nothing to build
        c.lib.hide(m.record);
    }
}

// ---- RandomPattern ----

TEST_F(PulseResponse, RandomPatternIsDarkUntilItsFirstRandomizePulse)
{
    // Input 2 is unwired and gets no block, so no pattern has been drawn. Lit also checks that
    // each output sent a zero on these pulses.
    ModuleInstance m(pattern_);
    const std::string in = Connections(3, {1});
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Lit(Pulse(m, 1, in, kAllOutputs)).empty());
}

TEST_F(PulseResponse, RandomPatternStepsAlternateAndNeverShareAnOutput)
{
    const std::string in = Connections(3, {1, 2});
    // Counts how many steps had one, two or three lights, over all trials.
    std::map<size_t, int> stepSizes;
    std::set<int> everLit;
    // The pattern is random, so one draw proves little. A new instance in each trial means that
    // every pattern comes from a first randomize pulse.
    for (int trial = 0; trial < 300; ++trial) {
        ModuleInstance m(pattern_);
        Pulse(m, 2, in, kAllOutputs);
        const std::set<int> step1 = Lit(Pulse(m, 1, in, kAllOutputs));
        const std::set<int> step2 = Lit(Pulse(m, 1, in, kAllOutputs));
        ASSERT_TRUE(step1.size() >= 1 && step1.size() <= 3) << "trial " << trial;
        ASSERT_TRUE(step2.size() >= 1 && step2.size() <= 3) << "trial " << trial;
        for (int k : step1)
            ASSERT_EQ(step2.count(k), 0u) << "output " << k << " in both steps, trial " << trial;
        // Back to step 1, then step 2 again.
        EXPECT_EQ(Lit(Pulse(m, 1, in, kAllOutputs)), step1);
        // Four pulses give step 1, step 2, step 1, step 2. Equal sets on the second round show
        // that the pattern is kept and not drawn again at each pulse.
        EXPECT_EQ(Lit(Pulse(m, 1, in, kAllOutputs)), step2);
        // Each trial adds two sizes, 600 in all. An even split gives about 200 for each size, so
        // the limit of 100 below leaves wide room for chance.
        ++stepSizes[step1.size()];
        ++stepSizes[step2.size()];
        everLit.insert(step1.begin(), step1.end());
        everLit.insert(step2.begin(), step2.end());
    }
    // 1, 2 and 3 lights are each drawn about a third of the time; every output takes part.
    for (size_t n = 1; n <= 3; ++n)
        EXPECT_GT(stepSizes[n], 100) << n << " lights per step";
    EXPECT_EQ(everLit.size(), 8u);
}

TEST_F(PulseResponse, RandomPatternDrawsOnlyOverTheOutputsWiredAtTheRandomizePulse)
{
    const std::string in = Connections(3, {1, 2});
    {
        ModuleInstance m(pattern_);
        // With one wired output step 1 takes it. The steps share no output, so nothing is left for
        // step 2. Later tests use such a single output to tell the two steps apart without
        // depending on the draw.
        const std::string only6 = Connections(8, {6});
        Pulse(m, 2, in, only6);
        EXPECT_EQ(Lit(Pulse(m, 1, in, only6)), std::set<int>{6}) << "the one output lights in step 1";
        EXPECT_TRUE(Lit(Pulse(m, 1, in, only6)).empty()) << "and step 2 is dark";
        EXPECT_EQ(Lit(Pulse(m, 1, in, only6)), std::set<int>{6});
    }
    const std::string some = Connections(8, {2, 4, 7});
    for (int trial = 0; trial < 50; ++trial) {
        ModuleInstance m(pattern_);
        // The draw sees three wired outputs, but the pulses below run with all eight wired. A
        // module that chose its outputs at the pulse instead could light others and fail.
        Pulse(m, 2, in, some);
        std::set<int> both = Lit(Pulse(m, 1, in, kAllOutputs));
        const std::set<int> step2 = Lit(Pulse(m, 1, in, kAllOutputs));
        both.insert(step2.begin(), step2.end());
        for (int k : both)
            EXPECT_TRUE(k == 2 || k == 4 || k == 7) << "unwired output " << k << " lit";
    }
}

TEST_F(PulseResponse, RandomPatternRandomizeStartsBeforeTheFirstStepAndSendsNothing)
{
    const std::string in = Connections(3, {1, 2});
    const std::string only3 = Connections(8, {3}); // step 1 = {3}, step 2 dark
    ModuleInstance m(pattern_);
    // The randomize block may not send even zeros, so this looks at what was sent rather than at
    // what is lit.
    EXPECT_TRUE(gxtest::SentOutputs(Push(m, 2, Block(kOn), in, only3)).empty());
    Push(m, 2, Block(kOff), in, only3);
    EXPECT_EQ(Lit(Pulse(m, 1, in, only3)), std::set<int>{3});
    // A second randomize pulse: the next pulse is step 1 again, not step 2.
    Pulse(m, 2, in, only3);
    // The position was after step 1. Without a restart this pulse would be step 2, which is dark,
    // and the set would be empty.
    EXPECT_EQ(Lit(Pulse(m, 1, in, only3)), std::set<int>{3});
}

TEST_F(PulseResponse, RandomPatternRandomizeInputUnwiredForgetsItWasHigh)
{
    const std::string wired = Connections(3, {1, 2});
    const std::string unwired = Connections(3, {1});
    const std::string only3 = Connections(8, {3}); // step 1 = {3}, step 2 dark
    // Both runs make the same calls and differ only in the connection text of the pulse in the
    // middle. That pulse is the module's one chance to notice that input 2 was unwired.
    for (bool unwire : {false, true}) {
        SCOPED_TRACE(unwire ? "randomize unwired in between" : "randomize held on");
        ModuleInstance m(pattern_);
        Push(m, 2, Block(kOn), wired, only3); // held on from here
        EXPECT_EQ(Lit(Pulse(m, 1, unwire ? unwired : wired, only3)), std::set<int>{3});
        // Only a forgotten flag makes this block a rising edge that restarts at step 1.
        Push(m, 2, Block(kOn), wired, only3);
        // Held on, the second randomize block is no edge, so this pulse moves on to step 2 and
        // lights nothing. After unwiring it is an edge, and the pulse lights step 1 again.
        EXPECT_EQ(Lit(Pulse(m, 1, wired, only3)), unwire ? std::set<int>{3} : std::set<int>{});
    }
}

TEST_F(PulseResponse, RandomPatternResetDarkensEveryOutputAndRestartsAtStepOne)
{
    const std::string in = Connections(3, {1, 2, 3});
    const std::string only5 = Connections(8, {5});
    ModuleInstance m(pattern_);
    Pulse(m, 2, in, only5);
    EXPECT_EQ(Lit(Pulse(m, 1, in, only5)), std::set<int>{5});

    // While reset is on its own calls send zeros on every output; pulses send nothing.
    const Sent reset = Push(m, 3, Block(kOn), in, only5);
    // Counts the outputs that sent, because silence is what the pulse input gives during reset and
    // the two must not be confused.
    EXPECT_EQ(gxtest::SentOutputs(reset).size(), 8u);
    EXPECT_TRUE(Lit(reset).empty());
    EXPECT_TRUE(gxtest::SentOutputs(Pulse(m, 1, in, only5)).empty());
    EXPECT_TRUE(gxtest::SentOutputs(Push(m, 1, Block(kOn), in, only5)).empty()) << "a pulse begins during reset";

    // Released: dark until the next pulse, which is step 1 again. The pulse that
    // began during the reset is not a new one.
    EXPECT_TRUE(gxtest::SentOutputs(Push(m, 3, Block(kOff), in, only5)).empty());
    // The input was already on during the reset, so this block is no edge. Zeros are sent again,
    // which shows that the reset has ended although no step is lit.
    EXPECT_TRUE(Lit(Push(m, 1, Block(kOn), in, only5)).empty());
    // Input 1 has to go off before the next pulse can count as an edge.
    Push(m, 1, Block(kOff), in, only5);
    EXPECT_EQ(Lit(Pulse(m, 1, in, only5)), std::set<int>{5});

    // A reset input left on and then unwired is released at the next pulse call.
    Push(m, 3, Block(kOn), in, only5);
    // The text leaves input 3 unwired. Had the reset still held, the pulse would have sent nothing
    // and Lit would have reported the missing outputs.
    EXPECT_EQ(Lit(Pulse(m, 1, Connections(3, {1, 2}), only5)), std::set<int>{5});
}

// ---- Random ----

TEST_F(PulseResponse, RandomLightsOnlyWiredOutputsAndNeverTheSameTwice)
{
    struct Case {
        std::string outConn;
        std::set<int> allowed;
    } cases[] = {
        {Connections(8, {2, 5}), {2, 5}},
        {Connections(8, {1, 3, 8}), {1, 3, 8}},
        {kAllOutputs, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    const std::string in = Connections(2, {1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outConn);
        ModuleInstance m(random_);
        std::map<int, int> picks;
        // Outputs are numbered from 1, so 0 matches no pick and the first pulse cannot count as a
        // repeat.
        int previous = 0;
        // 160 pulses per wired output: 320 for two and 1280 for eight. With two outputs the ban on
        // repeats forces them to alternate, giving exactly 160 each. With more, 160 is the
        // expected count for an even draw, well above the 100 required below.
        const int pulses = 160 * static_cast<int>(c.allowed.size());
        for (int i = 0; i < pulses; ++i) {
            const std::set<int> lit = Lit(Pulse(m, 1, in, c.outConn));
            ASSERT_EQ(lit.size(), 1u);
            const int now = *lit.begin();
            ASSERT_EQ(c.allowed.count(now), 1u) << now;
            ASSERT_NE(now, previous) << "pulse " << i;
            ++picks[now];
            previous = now;
        }
        // Each wired output is picked about pulses / count times.
        for (int k : c.allowed)
            EXPECT_GT(picks[k], 100) << "output " << k;
    }
}

TEST_F(PulseResponse, RandomWithOneOrNoWiredOutput)
{
    const std::string in = Connections(2, {1});
    ModuleInstance m(random_);
    // A single wired output is the exception to the rule against repeats: it lights again on each
    // pulse.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Lit(Pulse(m, 1, in, Connections(8, {4}))), std::set<int>{4});
    // With nothing wired, or with an empty connection text, the pulse still sends zeros on all
    // outputs.
    EXPECT_TRUE(Lit(Pulse(m, 1, in, Connections(8, {}))).empty());
    EXPECT_TRUE(Lit(Pulse(m, 1, in, "")).empty());
}

TEST_F(PulseResponse, RandomInstancesDrawIndependentlyInTheSamePass)
{
    const std::string in = Connections(2, {1});
    ModuleInstance a(random_), b(random_);
    std::string seqA, seqB;
    for (int i = 0; i < 40; ++i) {
        // The two instances are pulsed in turn, at nearly the same moment. If both ran through the
        // same sequence of draws, the strings would be equal. Forty independent picks out of eight
        // outputs practically never match.
        seqA += std::to_string(*Lit(Pulse(a, 1, in, kAllOutputs)).begin());
        seqB += std::to_string(*Lit(Pulse(b, 1, in, kAllOutputs)).begin());
    }
    EXPECT_NE(seqA, seqB);
}

TEST_F(PulseResponse, RandomResetHoldsEveryOutputDark)
{
    const std::string in = Connections(2, {1, 2});
    const std::string out = Connections(8, {2, 5});
    ModuleInstance m(random_);
    EXPECT_EQ(Lit(Pulse(m, 1, in, out)).size(), 1u);
    // Unlike RandomPattern, which sends zeros from its reset input, Random stays silent here and
    // shows the dark state at the next call on input 1.
    EXPECT_TRUE(gxtest::SentOutputs(Push(m, 2, Block(kOn), in, out)).empty()) << "the reset call sends nothing";
    // The saved text is the number of the lit output, and 0 stands for none.
    EXPECT_EQ(m.save(), "0");
    EXPECT_TRUE(Lit(Pulse(m, 1, in, out)).empty()) << "a pulse while reset is on changes nothing";
    EXPECT_TRUE(Lit(Push(m, 1, Block(kOn), in, out)).empty());
    Push(m, 2, Block(kOff), in, out);
    EXPECT_TRUE(Lit(Push(m, 1, Block(kOn), in, out)).empty()) << "the pulse began during the reset";
    // Ends the pulse that began during the reset. Without this block the next one would still be
    // no edge.
    Push(m, 1, Block(kOff), in, out);
    const std::set<int> after = Lit(Pulse(m, 1, in, out));
    // Must stop the test on an empty set, because the next line reads its first element.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(*after.begin() == 2 || *after.begin() == 5);
    // A reset input left on and then unwired is released at the next pulse call.
    Push(m, 2, Block(kOn), in, out);
    EXPECT_EQ(Lit(Pulse(m, 1, Connections(2, {1}), out)).size(), 1u);
}

TEST_F(PulseResponse, RandomSettingsTextIsTheLitOutput)
{
    const std::string in = Connections(2, {1});
    struct Case {
        const char *text;
        const char *saved; // after opening text on an instance that lights output 3
        bool reported;
    } cases[] = {
        {"5", "5", false},   {"8|junk", "8", false}, {" 1 ", "1", false}, {"0", "0", false},
        {"9", "0", false},   {"-2", "0", false},     {"abc", "3", true},  {"", "3", true},
        {"4x|5", "3", true}, {"|5", "3", true},      {"2.5", "3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        ModuleInstance m(random_);
        EXPECT_EQ(m.save(), "0");
        // Output 3 is lit first, so a saved "3" below means that the text was refused and the old
        // state kept. A number outside 1 to 8, such as 9 or -2, is accepted without a report but
        // lights nothing.
        m.open("3");
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved);
        EXPECT_EQ(gxtest::ReportedErrors().size(), c.reported ? 1u : 0u);
        if (c.reported) {
            // The report quotes just the field before the bar: "4x|5" is reported as '4x', and
            // "|5" as an empty text.
            EXPECT_EQ(gxtest::ReportedErrors().at(0),
                      "EConvertError: '" + NextField(c.text) + "' is not a valid integer value");
        }
        // The opened output is lit at once, before any pulse.
        const int saved = std::stoi(c.saved);
        // An off block makes the module send its state without a rising edge, which would pick
        // another output.
        const std::set<int> lit = Lit(Push(m, 1, Block(kOff), in, kAllOutputs));
        EXPECT_EQ(lit, saved ? std::set<int>{saved} : std::set<int>{});
    }
    // The last case leaves a report behind. Clearing it keeps it out of tests that run later in
    // the same process.
    gxtest::ClearReportedErrors();
}

// ---- Counter ----

TEST_F(PulseResponse, CounterAddsTenPerPulseAndStopsAt5110)
{
    // Ten per pulse reaches 5110 at pulse 511. One more step would be 5120, above the top value of
    // 5119, so pulses 512 and 600 leave the value as it is.
    struct Case {
        int pulses;
        int value;
    } cases[] = {{0, 0}, {1, 10}, {3, 30}, {510, 5100}, {511, 5110}, {512, 5110}, {600, 5110}};
    const std::string in = Connections(2, {1});
    for (const Case &c : cases) {
        ModuleInstance m(counter_);
        for (int i = 0; i < c.pulses; ++i)
            Pulse(m, 1, in, "1|");
        // Reading with an off block adds no count, so this also works for the case of 0 pulses.
        const Sent sent = Push(m, 1, Block(kOff), in, "1|");
        ASSERT_TRUE(sent[1].has_value());
        EXPECT_EQ(PlainValue(*sent[1]), c.value) << c.pulses << " pulses";
    }
}

TEST_F(PulseResponse, CounterResetHoldsZeroAndIgnoresPulses)
{
    const std::string in = Connections(2, {1, 2});
    ModuleInstance m(counter_);
    for (int i = 0; i < 4; ++i)
        Pulse(m, 1, in, "1|");
    EXPECT_FALSE(Push(m, 2, Block(kOn), in, "1|")[1].has_value()) << "the reset call sends nothing";
    for (int i = 0; i < 3; ++i) {
        // During the reset the counter keeps answering pulses, with 0 in place of the 40 counted
        // before.
        const Sent sent = Pulse(m, 1, in, "1|");
        ASSERT_TRUE(sent[1].has_value());
        EXPECT_EQ(PlainValue(*sent[1]), 0);
    }
    Push(m, 1, Block(kOn), in, "1|"); // begins during the reset
    Push(m, 2, Block(kOff), in, "1|");
    // The input was already on when the reset ended, so the count stays at 0 until the input goes
    // off and on again.
    EXPECT_EQ(PlainValue(*Push(m, 1, Block(kOn), in, "1|")[1]), 0) << "not a new pulse";
    Push(m, 1, Block(kOff), in, "1|");
    EXPECT_EQ(PlainValue(*Pulse(m, 1, in, "1|")[1]), 10);
    // A reset left on and then unwired is released at the next pulse call.
    Push(m, 2, Block(kOn), in, "1|");
    // The count was 10 before this reset. A result of 10 needs both the clearing and the release:
    // without the clearing it would be 20, and with the reset still held it would be 0.
    EXPECT_EQ(PlainValue(*Pulse(m, 1, Connections(2, {1}), "1|")[1]), 10);
}

// ---- Switch ----

TEST_F(PulseResponse, SwitchStartsOnBAndFlipsWithEveryPulse)
{
    ModuleInstance m(switch_);
    // An off block reads the starting state without flipping it. Output 2 is status b.
    EXPECT_EQ(Lit(Push(m, 1, Block(kOff), "1|", "1|1|")), std::set<int>{2});
    EXPECT_EQ(Lit(Pulse(m, 1, "1|", "1|1|")), std::set<int>{1});
    EXPECT_EQ(Lit(Pulse(m, 1, "1|", "1|1|")), std::set<int>{2});
    EXPECT_EQ(Lit(Pulse(m, 1, "1|", "1|1|")), std::set<int>{1});
    EXPECT_EQ(Lit(Push(m, 1, Block(kOff), "1|", "1|1|")), std::set<int>{1}) << "holds between pulses";
}

// ---- all four ----

TEST_F(PulseResponse, APulseLastingSeveralPassesIsOneEdgeEverywhere)
{
    // A block that is just on: 513 ones (the sum exceeds 512).
    TValueBlock barelyOn = Block(0);
    for (int i = 0; i < 513; ++i)
        barelyOn.Values[i] = 1;
    // 512 ones are exactly half of the 1024 values and still count as off, so the two blocks lie
    // one sample apart on either side of the threshold.
    TValueBlock barelyOff = Block(0);
    for (int i = 0; i < 512; ++i)
        barelyOff.Values[i] = 1;

    ModuleInstance counter(counter_), sw(switch_), random(random_);
    const std::string out2 = Connections(8, {2, 5});
    std::string randomSeen;
    for (int pass = 0; pass < 5; ++pass) {
        Push(counter, 1, barelyOn, "1|", "1|");
        Push(sw, 1, barelyOn, "1|", "1|1|");
        // Random does not light the same output twice running when two are wired. Five equal
        // digits therefore show that it drew once, at the first pass.
        randomSeen += std::to_string(*Lit(Push(random, 1, barelyOn, "1|", out2)).begin());
    }
    // The count is 10 and not 50, so the five passes were one pulse. This block is also the off
    // pass that the second edge below needs.
    EXPECT_EQ(PlainValue(*Push(counter, 1, barelyOff, "1|", "1|")[1]), 10);
    EXPECT_EQ(Lit(Push(sw, 1, barelyOff, "1|", "1|1|")), std::set<int>{1});
    EXPECT_EQ(std::count(randomSeen.begin(), randomSeen.end(), randomSeen[0]), 5) << randomSeen;
    // Off by the smallest margin, then on again: a second edge.
    EXPECT_EQ(PlainValue(*Push(counter, 1, barelyOn, "1|", "1|")[1]), 20);

    ModuleInstance pattern(pattern_);
    const std::string in = Connections(3, {1, 2});
    const std::string only1 = Connections(8, {1});
    Pulse(pattern, 2, in, only1);
    // Output 1 is the only one wired, so step 2 would be dark. Taking a later pass for a new pulse
    // would give an empty set here.
    for (int pass = 0; pass < 4; ++pass)
        EXPECT_EQ(Lit(Push(pattern, 1, barelyOn, in, only1)), std::set<int>{1}) << "still step 1";
}
