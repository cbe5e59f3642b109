// Select, AutoSelect, Differentiate, SelectOutput, Mixer, SelectInput,
// RunningAverage and SelectMax driven through their exports, as the pass does.
#include <gtest/gtest.h>

#include <vector>

#include "module_harness.h"
#include "module_push.h"

using gxtest::Block;
using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::PlainValue;
using gxtest::Push;
using gxtest::SameBlock;
using gxtest::SentOutputs;
using gxtest::Spectrum;

namespace {

// Position p (1-based) holds p.
TValueBlock Ramp()
{
    TValueBlock b;
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        b.Values[i] = static_cast<uint16_t>(i + 1);
    return b;
}

// Zeros with the given 1-based positions set.
TValueBlock Positions(std::initializer_list<std::pair<int, uint16_t>> values)
{
    TValueBlock b = Block(0);
    for (auto [position, value] : values)
        b.Values[position - 1] = value;
    return b;
}

// What one single-output module makes of the block.
TValueBlock Through(ModuleInstance &m, TValueBlock block, int input = 1, const std::string &inConn = "1|")
{
    EXPECT_TRUE(m.action(input, 1, block, inConn, "1|"));
    return block;
}

} // namespace

TEST(SelectModule, BandPassesAndTheRestTakesTheBandsMeanRoundedToEven)
{
    struct Case {
        const char *settings;
        int left, right;
        uint16_t mean; // of a ramp 1..1024 over the band
    } cases[] = {
        {"1,1024", 1, 1024, 512},     // 512.5 -> 512: nothing outside the band anyway
        {"10,10", 10, 10, 10},
        {"100,199", 100, 199, 150},   // 149.5 -> 150
        {"1,4", 1, 4, 2},             // 2.5 -> 2
        {"3,6", 3, 6, 4},             // 4.5 -> 4
        {"1000,1024", 1000, 1024, 1012},
        {"1024,1024", 1024, 1024, 1024},
        {"1,1", 1, 1, 1},
    };
    ModuleLibrary lib("proc_pick");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        ModuleInstance m(lib);
        m.open(c.settings);
        const TValueBlock out = Through(m, Ramp());
        for (int p = 1; p <= GX_BLOCK_SIZE; ++p) {
            const bool inBand = p >= c.left && p <= c.right;
            ASSERT_EQ(out.Values[p - 1], inBand ? p : c.mean) << "position " << p;
        }
    }
    // The defaults pass every block unchanged.
    ModuleInstance fresh(lib);
    const TValueBlock spectrum = Spectrum(3);
    EXPECT_TRUE(SameBlock(Through(fresh, spectrum), spectrum));
}

TEST(AutoSelectModule, ThePairThatChangedByTheTriggerDifferenceGoesThrough)
{
    ModuleLibrary lib("proc_autopick");
    ModuleInstance m(lib);
    const std::string all = Connections(8, {1, 2, 3, 4, 5, 6, 7, 8});
    // Pair 1 is selected at first: its inputs pass unchanged, "a" on 1, "b" on 2.
    const TValueBlock quiet = Block(0);
    auto sent = Push(m, 1, quiet, all);
    EXPECT_EQ(SentOutputs(sent), std::vector<int>{1});
    EXPECT_EQ(SentOutputs(Push(m, 2, quiet, all)), std::vector<int>{2});
    EXPECT_TRUE(SentOutputs(Push(m, 5, quiet, all)).empty());

    // Trigger difference 3 is 30 in the value scale: 29 at one position is not enough.
    EXPECT_TRUE(SentOutputs(Push(m, 5, Positions({{700, 29}}), all)).empty());
    EXPECT_EQ(SentOutputs(Push(m, 1, quiet, all)), std::vector<int>{1}) << "still pair 1";
    // 30 at a single position of input 5 selects pair 3.
    const TValueBlock changed = Positions({{700, 30}});
    sent = Push(m, 5, changed, all);
    ASSERT_EQ(SentOutputs(sent), std::vector<int>{1});
    EXPECT_TRUE(SameBlock(*sent[1], changed));
    EXPECT_EQ(m.save(), "3,3");
    sent = Push(m, 6, Block(0), all);
    EXPECT_EQ(SentOutputs(sent), std::vector<int>{2}) << "input 6 is pair 3 \"b\"";
    EXPECT_TRUE(SentOutputs(Push(m, 1, quiet, all)).empty());
    EXPECT_TRUE(SentOutputs(Push(m, 2, quiet, all)).empty());
    EXPECT_EQ(m.save(), "3,3");
}

TEST(AutoSelectModule, DriftIsMeasuredAgainstTheLastBlockThatCounted)
{
    ModuleLibrary lib("proc_autopick");
    const std::string all = Connections(8, {1, 2, 3, 4, 5, 6, 7, 8});
    struct Step {
        int input;
        uint16_t value; // at position 1, zeros elsewhere
        const char *pairAfter;
    };
    const std::vector<Step> steps = {
        {3, 20, "1"},  // 20 from the stored 0: not enough
        {3, 40, "2"},  // 40 from the stored 0 (not from 20): pair 2, 40 stored
        {1, 29, "2"},  // below 30 from 0
        {1, 0, "2"},
        {7, 30, "4"},  // exactly 30
        {3, 60, "4"},  // 20 from the stored 40
        {3, 10, "2"},  // a fall of 30 counts as well
        {7, 30, "2"},  // no change from its stored 30
        {8, 5119, "4"},
    };
    ModuleInstance m(lib);
    for (size_t i = 0; i < steps.size(); ++i) {
        Push(m, steps[i].input, Positions({{1, steps[i].value}}), all);
        EXPECT_EQ(m.save(), std::string(steps[i].pairAfter) + ",3") << "step " << i;
    }
    // A larger trigger difference needs a larger change.
    m.open("1,100");
    Push(m, 5, Positions({{9, 999}}), all);
    EXPECT_EQ(m.save(), "1,100");
    Push(m, 5, Positions({{9, 1000}}), all);
    EXPECT_EQ(m.save(), "3,100");
}

TEST(DifferentiateModule, EachPositionSumsItsRisesOverTheLastDepthPasses)
{
    struct Case {
        const char *depth;
        std::vector<uint16_t> in, out;
    } cases[] = {
        {"1", {0, 100, 100, 50, 200}, {0, 100, 0, 0, 150}},
        {"2", {0, 100, 100, 50, 200}, {0, 100, 100, 0, 150}},
        {"3", {0, 3000, 0, 3000, 3000}, {0, 3000, 3000, 5119, 3000}}, // limited to full scale
        {"1", {5119, 5119, 0, 4000}, {5119, 0, 0, 4000}},             // the start counts as zeros
        {"20", {10, 20, 30}, {10, 20, 30}},
        {"2", {0, 65535, 0, 60000}, {0, 5119, 5119, 5119}}, // values beyond full scale
    };
    ModuleLibrary lib("proc_delta");
    for (const Case &c : cases) {
        ModuleInstance m(lib);
        m.open(c.depth);
        for (size_t t = 0; t < c.in.size(); ++t) {
            // Position 1 runs the sequence, position 1024 runs it backwards: the
            // positions are channels of their own.
            const uint16_t back = c.in[c.in.size() - 1 - t];
            const TValueBlock out = Through(m, Positions({{1, c.in[t]}, {1024, back}}));
            EXPECT_EQ(out.Values[0], c.out[t]) << "depth " << c.depth << ", pass " << t;
            EXPECT_EQ(out.Values[511], 0) << "depth " << c.depth << ", pass " << t;
        }
    }
    // Backwards under depth 1: 200, 50, 100, 100, 0 gives 200, 0, 50, 0, 0.
    ModuleInstance m(lib);
    std::vector<uint16_t> seen;
    for (uint16_t v : {200, 50, 100, 100, 0})
        seen.push_back(Through(m, Positions({{1024, v}})).Values[1023]);
    EXPECT_EQ(seen, (std::vector<uint16_t>{200, 0, 50, 0, 0}));
}

TEST(DifferentiateModule, OpeningADepthStartsFromACleanHistory)
{
    ModuleLibrary lib("proc_delta");
    ModuleInstance m(lib);
    m.open("3");
    Through(m, Block(0));
    Through(m, Block(1000));
    m.open("3"); // the same depth again clears the history too
    EXPECT_EQ(PlainValue(Through(m, Block(1000))), 1000);
    EXPECT_EQ(PlainValue(Through(m, Block(1000))), 1000) << "the rise from 0 is still within 3 passes";
    m.open("1");
    EXPECT_EQ(PlainValue(Through(m, Block(1000))), 1000);
    EXPECT_EQ(PlainValue(Through(m, Block(1000))), 0);
}

TEST(SelectOutputModule, EachSpectrumGoesToItsSelectedDestinationAndZerosToTheOthers)
{
    ModuleLibrary lib("proc_pickout");
    for (int selection = 1; selection <= 4; ++selection) {
        ModuleInstance m(lib);
        const std::string wired = Connections(12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        // A pulse input sends nothing on any of the 32 outputs.
        EXPECT_TRUE(SentOutputs(Push(m, selection, Block(GX_VALUE_MAX), wired)).empty());
        for (int spectrum = 1; spectrum <= 8; ++spectrum) {
            SCOPED_TRACE("selection " + std::to_string(selection) + ", spectrum " + std::to_string(spectrum));
            const TValueBlock block = Spectrum(static_cast<uint16_t>(spectrum * 100 + 1));
            const auto sent = Push(m, 4 + spectrum, block, wired);
            ASSERT_EQ(SentOutputs(sent), (std::vector<int>{spectrum, 8 + spectrum, 16 + spectrum, 24 + spectrum}));
            for (int i = 1; i <= 4; ++i) {
                const TValueBlock &out = *sent[static_cast<size_t>(8 * (i - 1) + spectrum)];
                if (i == selection)
                    EXPECT_TRUE(SameBlock(out, block));
                else
                    EXPECT_EQ(PlainValue(out), 0) << "destination " << i;
            }
        }
    }
}

TEST(SelectOutputModule, OnlyAnOnPulseSelects)
{
    ModuleLibrary lib("proc_pickout");
    ModuleInstance m(lib);
    const std::string wired = Connections(12, {2, 3, 5});
    Push(m, 2, Block(GX_VALUE_MAX), wired);
    // The example of an on block at input 2: input 5 goes out on 9, zeros on 1, 17, 25.
    const TValueBlock block = Spectrum(9);
    auto sent = Push(m, 5, block, wired);
    EXPECT_EQ(SentOutputs(sent), (std::vector<int>{1, 9, 17, 25}));
    EXPECT_TRUE(SameBlock(*sent[9], block));
    EXPECT_EQ(PlainValue(*sent[1]), 0);
    EXPECT_EQ(PlainValue(*sent[17]), 0);
    EXPECT_EQ(PlainValue(*sent[25]), 0);
    // 512 in sum is off (its mean rounds to 0), 513 is on.
    Push(m, 3, Positions({{1, 512}}), wired);
    EXPECT_EQ(m.save(), "2");
    Push(m, 3, Positions({{1, 256}, {2, 257}}), wired);
    EXPECT_EQ(m.save(), "3");
    Push(m, 2, Block(0), wired);
    EXPECT_EQ(m.save(), "3") << "an off block selects nothing";
}

TEST(SelectInputModule, OnlyTheSelectedSourcesReachTheOutputs)
{
    ModuleLibrary lib("proc_pickin");
    struct Case {
        int selection, input;
        std::vector<int> outputs;
    } cases[] = {
        {3, 21, {1}}, {3, 28, {8}}, {3, 5, {}},  {3, 36, {}}, {3, 20, {}}, {3, 29, {}},
        {1, 5, {1}},  {1, 12, {8}}, {1, 13, {}}, {4, 29, {1}}, {4, 36, {8}}, {2, 16, {4}},
    };
    for (const Case &c : cases) {
        ModuleInstance m(lib);
        const std::string wired = Connections(36, {c.selection, c.input});
        Push(m, c.selection, Block(GX_VALUE_MAX), wired);
        const TValueBlock block = Spectrum(static_cast<uint16_t>(c.input));
        const auto sent = Push(m, c.input, block, wired);
        EXPECT_EQ(SentOutputs(sent), c.outputs) << "selection " << c.selection << ", input " << c.input;
        for (int o : SentOutputs(sent))
            EXPECT_TRUE(SameBlock(*sent[static_cast<size_t>(o)], block));
    }
    // Every output has exactly one source per selection, and a pulse sends nothing.
    ModuleInstance m(lib);
    for (int selection = 1; selection <= 4; ++selection) {
        EXPECT_TRUE(SentOutputs(Push(m, selection, Block(GX_VALUE_MAX))).empty());
        std::vector<int> received(9, 0);
        for (int input = 5; input <= 36; ++input)
            for (int o : SentOutputs(Push(m, input, Block(7))))
                ++received[static_cast<size_t>(o)];
        EXPECT_EQ(received, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1})) << "selection " << selection;
    }
}

TEST(MixerModule, MeanOfTheWiredInputsRoundedHalfToEven)
{
    ModuleLibrary lib("proc_merge");
    struct Case {
        uint16_t a, b, mixed;
    } cases[] = {{1, 2, 2}, {1, 0, 0}, {3, 4, 4}, {5, 6, 6}, {2, 2, 2}, {0, 5119, 2560}, {5119, 5118, 5118},
                 {5119, 5119, 5119}};
    ModuleInstance m(lib);
    const std::string both = Connections(2, {1, 2});
    TValueBlock a = Block(0), b = Block(0), expected = Block(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        a.Values[i * 100] = cases[i].a;
        b.Values[i * 100] = cases[i].b;
        expected.Values[i * 100] = cases[i].mixed;
    }
    TValueBlock first = a;
    EXPECT_FALSE(m.action(1, 1, first, both)) << "input 1 waits for input 2";
    TValueBlock out = b;
    ASSERT_TRUE(m.action(2, 1, out, both));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(out.Values[i * 100], cases[i].mixed) << cases[i].a << " and " << cases[i].b;
    EXPECT_TRUE(SameBlock(out, expected));
}

TEST(MixerModule, AnUnwiredInputCountsAsAbsent)
{
    ModuleLibrary lib("proc_merge");
    ModuleInstance m(lib);
    const TValueBlock one = Spectrum(11), two = Spectrum(900);
    // Only input 2 wired: it goes out unchanged.
    TValueBlock out = two;
    ASSERT_TRUE(m.action(2, 1, out, Connections(2, {2})));
    EXPECT_TRUE(SameBlock(out, two));
    // Both wired, then input 2 unwired: its old block no longer counts.
    TValueBlock in1 = one;
    EXPECT_FALSE(m.action(1, 1, in1, Connections(2, {1, 2})));
    TValueBlock in2 = two;
    ASSERT_TRUE(m.action(2, 1, in2, Connections(2, {1, 2})));
    out = one;
    ASSERT_TRUE(m.action(1, 1, out, Connections(2, {1})));
    EXPECT_TRUE(SameBlock(out, one));
    // Wired again, both count: 11 and 100 mix to 56 (55.5), 16 and 100 to 58.
    out = one;
    EXPECT_FALSE(m.action(1, 1, out, Connections(2, {1, 2})));
    out = Block(100);
    ASSERT_TRUE(m.action(2, 1, out, Connections(2, {1, 2})));
    EXPECT_EQ(out.Values[0], 56);
    EXPECT_EQ(out.Values[1], 58);
    // Nothing wired (no pass does this): zeros.
    out = Spectrum(5);
    ASSERT_TRUE(m.action(1, 1, out, ""));
    EXPECT_EQ(PlainValue(out), 0);
}

TEST(RunningAverageModule, EachPositionCreepsTowardsItsInput)
{
    ModuleLibrary lib("proc_flip");
    ModuleInstance m(lib);
    // Full scale at position 1, zeros elsewhere: 51, then 101, then 151 ...
    const TValueBlock up = Positions({{1, GX_VALUE_MAX}});
    std::vector<uint16_t> first;
    for (int pass = 0; pass < 3; ++pass) {
        const TValueBlock out = Through(m, up);
        first.push_back(out.Values[0]);
        EXPECT_EQ(out.Values[1], 0);
    }
    EXPECT_EQ(first, (std::vector<uint16_t>{51, 101, 151}));
    // A steady 5119 settles at 5020 (the integer part never climbs the last 99).
    uint16_t settled = 0;
    for (int pass = 0; pass < 2000; ++pass)
        settled = Through(m, up).Values[0];
    EXPECT_EQ(settled, 5020);
    EXPECT_EQ(Through(m, up).Values[0], 5020) << "a steady input keeps a steady output";
    // A steady 0 brings it all the way down.
    int passes = 0;
    while (Through(m, Block(0)).Values[0] != 0 && passes < 5000)
        ++passes;
    EXPECT_LT(passes, 5000);
    EXPECT_EQ(Through(m, Block(0)).Values[0], 0);
}

TEST(RunningAverageModule, EveryInstanceStartsFromZero)
{
    ModuleLibrary lib("proc_flip");
    ModuleInstance a(lib);
    for (int pass = 0; pass < 50; ++pass)
        Through(a, Block(3000));
    ModuleInstance b(lib);
    EXPECT_EQ(PlainValue(Through(b, Block(3000))), 30);
}

TEST(SelectMaxModule, TheHighestValueFillsTheBlock)
{
    ModuleLibrary lib("proc_pickmax");
    ModuleInstance m(lib);
    struct Case {
        TValueBlock in;
        int out;
    } cases[] = {
        {Positions({{1024, 4000}}), 4000},
        {Positions({{1, 17}}), 17},
        {Positions({{3, 12}, {900, 13}, {901, 5}}), 13},
        {Block(0), 0},
        {Block(GX_VALUE_MAX), GX_VALUE_MAX},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlainValue(Through(m, c.in)), c.out);
}
