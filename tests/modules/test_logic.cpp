// OR, AND, Gate, LargeGate and AnalogDigital driven through their exports.
#include <gtest/gtest.h>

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

// Lies outside the range of values a block can carry, so silence is told apart from kOff, which is
// a block of zeros really sent.
constexpr int kNothing = -1; // the module answered false
constexpr int kOn = GX_VALUE_MAX;
constexpr int kOff = 0;

// What left the single output: kNothing, or the plain value sent.
int SendInto(ModuleInstance &m, int input, const TValueBlock &b, const std::string &inConn)
{
    // The module writes its answer into the block it is handed, so it gets a copy and the caller's
    // block stays usable for the next call.
    TValueBlock copy = b;
    if (!m.action(input, 1, copy, inConn))
        return kNothing;
    return PlainValue(copy);
}

// A block of zeros with `count` positions set to `value`.
TValueBlock Sparse(int count, uint16_t value)
{
    // The count must not exceed GX_BLOCK_SIZE, as the loop does not check it.
    TValueBlock b = Block(0);
    for (int i = 0; i < count; ++i)
        b.Values[i] = value;
    return b;
}

// One call, made to the OR and the AND module alike, with the answer expected from each.
struct CombineStep {
    std::string conn; // input connection list at this call
    int input;
    uint16_t value;
    int expectOr;
    int expectAnd;
};

// Steps run in order on the same pair of instances, so each expectation depends on the states
// stored by the steps before it.
struct CombineScenario {
    const char *what;
    std::vector<CombineStep> steps;
};

} // namespace

// The highest wired input answers and the lower ones only store their state; unwired inputs count
// for neither module. With 1 and 5 wired, an on block at input 1 gives no answer, then an off
// block at input 5 makes OR send on and AND send off.
TEST(LogicCombine, OrAndAndFollowWiringAndStoredStates)
{
    const std::string only3 = Connections(8, {3});
    const std::string w15 = Connections(8, {1, 5});
    const std::string w24 = Connections(8, {2, 4});
    const std::string w12 = Connections(8, {1, 2});
    // Used after w12 on the same instances, so the shorter list is the only sign that a wire went.
    // If input 1 was on, OR must drop to off with input 2 off; if input 1 was off, AND must rise
    // to on with input 2 on.
    const std::string w2 = Connections(8, {2});
    const CombineScenario scenarios[] = {
        {"only input 3 wired: every block answered at once",
         {{only3, 3, 5119, kOn, kOn},
          {only3, 3, 0, kOff, kOff},
          {only3, 3, 1, kOn, kOn},
          {only3, 3, 0, kOff, kOff}}},
        {"inputs 1 and 5: input 1 only stores, input 5 sends the combination",
         {{w15, 1, 5119, kNothing, kNothing},
          {w15, 5, 0, kOn, kOff},
          {w15, 5, 5119, kOn, kOn},
          {w15, 1, 0, kNothing, kNothing},
          {w15, 5, 5119, kOn, kOff},
          {w15, 5, 0, kOff, kOff}}},
        {"inputs 2 and 4: the six unwired inputs never decide",
         {{w24, 2, 5119, kNothing, kNothing},
          {w24, 4, 5119, kOn, kOn},
          {w24, 2, 0, kNothing, kNothing},
          {w24, 4, 5119, kOn, kOff},
          {w24, 4, 0, kOff, kOff}}},
        {"removing the wire of an input that was on",
         {{w12, 1, 5119, kNothing, kNothing},
          {w12, 2, 0, kOn, kOff},
          {w2, 2, 0, kOff, kOff}}},
        {"removing the wire of an input that was off",
         {{w12, 1, 0, kNothing, kNothing},
          {w12, 2, 5119, kOn, kOff},
          {w2, 2, 5119, kOn, kOn}}},
        {"state received late in a pass counts in the next pass",
         {{w24, 4, 5119, kOn, kOff}, // AND: input 2 not heard yet
          {w24, 2, 5119, kNothing, kNothing},
          {w24, 4, 5119, kOn, kOn},
          {w24, 4, 0, kOn, kOff}}}, // OR: input 2 still on from before
    };
    ModuleLibrary orLib("proc_anyof");
    ModuleLibrary andLib("proc_allof");
    for (const CombineScenario &s : scenarios) {
        // Fresh instances for each scenario, or states stored by the previous one would leak into
        // its first steps.
        ModuleInstance orM(orLib), andM(andLib);
        int n = 0;
        for (const CombineStep &step : s.steps) {
            ++n;
            // Block fills every position, so even a step value of 1 is on: 1024 positions sum to
            // 1024, above 512.
            EXPECT_EQ(SendInto(orM, step.input, Block(step.value), step.conn), step.expectOr)
                << "OR, " << s.what << ", step " << n;
            EXPECT_EQ(SendInto(andM, step.input, Block(step.value), step.conn), step.expectAnd)
                << "AND, " << s.what << ", step " << n;
        }
    }
}

// The sum over all positions decides, not the largest value: 512 ones stay off just like a single
// 512, and one more in either form turns the block on.
TEST(LogicCombine, ABlockIsOnWhenItsValuesSumToMoreThan512)
{
    struct Case {
        const char *what;
        TValueBlock block;
        bool on;
    } cases[] = {
        {"one value of 512", Sparse(1, 512), false},
        {"one value of 513", Sparse(1, 513), true},
        {"512 ones", Sparse(512, 1), false},
        {"513 ones", Sparse(513, 1), true},
        {"a spectrum", Spectrum(), true},
    };
    // With a single wired input, OR and AND both reduce to the state of that input, so one
    // expected answer serves both modules and every block is answered at once.
    const std::string only1 = Connections(8, {1});
    for (const char *name : {"proc_anyof", "proc_allof"}) {
        ModuleLibrary lib(name);
        ModuleInstance m(lib);
        for (const Case &c : cases)
            EXPECT_EQ(SendInto(m, 1, c.block, only1), c.on ? kOn : kOff) << name << ": " << c.what;
    }
}

// Both instances come from one loaded library, so a state kept in a library global would let b's
// off block overwrite a's on block, and a would then answer off.
TEST(LogicCombine, InstancesKeepTheirOwnInputStates)
{
    ModuleLibrary lib("proc_anyof");
    ModuleInstance a(lib), b(lib);
    const std::string w12 = Connections(8, {1, 2});
    SendInto(a, 1, Block(5119), w12);
    SendInto(b, 1, Block(0), w12);
    EXPECT_EQ(SendInto(a, 2, Block(0), w12), kOn);
    EXPECT_EQ(SendInto(b, 2, Block(0), w12), kOff);
}

// Input 1 is the status and input 2 the spectrum. The status is only remembered; it takes effect
// when the next spectrum arrives.
TEST(LogicGate, OpenPassesUnchangedAndClosedSendsZeros)
{
    ModuleLibrary lib("proc_valve");
    ModuleInstance m(lib);
    const std::string both = Connections(2, {1, 2});
    const TValueBlock spectrum = Spectrum(7);

    // Closed after create.
    auto sent = Push(m, 2, spectrum, both);
    // The result is indexed by output number, and an entry is empty if that output got nothing, so
    // it must be checked before it is dereferenced.
    ASSERT_TRUE(sent[1]);
    EXPECT_EQ(PlainValue(*sent[1]), 0);

    EXPECT_TRUE(SentOutputs(Push(m, 1, Block(5119), both)).empty()) << "status is not sent on";
    sent = Push(m, 2, spectrum, both);
    ASSERT_TRUE(sent[1]);
    EXPECT_TRUE(SameBlock(*sent[1], spectrum));

    // Status threshold: a sum of 512 closes, 513 opens.
    Push(m, 1, Sparse(1, 512), both);
    sent = Push(m, 2, spectrum, both);
    ASSERT_TRUE(sent[1]);
    EXPECT_EQ(PlainValue(*sent[1]), 0);
    Push(m, 1, Sparse(1, 513), both);
    sent = Push(m, 2, spectrum, both);
    ASSERT_TRUE(sent[1]);
    EXPECT_TRUE(SameBlock(*sent[1], spectrum));
}

TEST(LogicGate, WithoutAStatusWireTheGateStaysClosed)
{
    ModuleLibrary lib("proc_valve");
    ModuleInstance m(lib);
    const std::string both = Connections(2, {1, 2});
    const std::string spectrumOnly = Connections(2, {2});
    // Opens the gate first, so the zeros below can only come from the missing wire and not from
    // the closed state after create.
    Push(m, 1, Block(5119), both);
    // The status wire is removed while the gate is open.
    for (const TValueBlock &b : {Spectrum(1), Block(5119), Spectrum(2)}) {
        auto sent = Push(m, 2, b, spectrumOnly);
        ASSERT_TRUE(sent[1]) << "a closed gate still sends every pass";
        EXPECT_EQ(PlainValue(*sent[1]), 0);
    }
    // Wired again, it opens only when a status block says so.
    auto sent = Push(m, 2, Spectrum(3), both);
    // The 5119 status from before the wire was removed must not come back: wiring alone leaves the
    // gate closed.
    ASSERT_TRUE(sent[1]);
    EXPECT_EQ(PlainValue(*sent[1]), 0);
}

// Input 1 is the shared status, so channel numbers shift by one: input 2 leaves on output 1, input
// 4 on output 3.
TEST(LogicLargeGate, EachChannelLeavesOnItsOwnOutput)
{
    ModuleLibrary lib("proc_bulkvalve");
    ModuleInstance m(lib);
    const std::string all = Connections(4, {1, 2, 3, 4});
    EXPECT_TRUE(SentOutputs(Push(m, 1, Block(5119), all)).empty());
    for (int input = 2; input <= 4; ++input) {
        const TValueBlock spectrum = Spectrum(static_cast<uint16_t>(input * 100));
        auto sent = Push(m, input, spectrum, all);
        // Comparing the whole list of outputs also catches a block that leaks to a second output.
        EXPECT_EQ(SentOutputs(sent), std::vector<int>{input - 1}) << "input " << input;
        ASSERT_TRUE(sent[static_cast<size_t>(input - 1)]);
        EXPECT_TRUE(SameBlock(*sent[static_cast<size_t>(input - 1)], spectrum)) << "input " << input;
    }
    Push(m, 1, Block(0), all);
    for (int input = 2; input <= 4; ++input) {
        auto sent = Push(m, input, Spectrum(), all);
        // A closed channel still sends, and on its own output, so whatever is wired there receives
        // zeros instead of nothing.
        EXPECT_EQ(SentOutputs(sent), std::vector<int>{input - 1}) << "input " << input;
        ASSERT_TRUE(sent[static_cast<size_t>(input - 1)]);
        EXPECT_EQ(PlainValue(*sent[static_cast<size_t>(input - 1)]), 0) << "input " << input;
    }
}

TEST(LogicLargeGate, WithoutAStatusWireEveryChannelSendsZeros)
{
    ModuleLibrary lib("proc_bulkvalve");
    ModuleInstance m(lib);
    Push(m, 1, Block(5119), Connections(4, {1, 2, 3, 4}));
    // No off status is pushed after the gate was opened, so the connection list alone has to close
    // all three channels.
    const std::string noStatus = Connections(4, {2, 3, 4});
    for (int input = 2; input <= 4; ++input) {
        auto sent = Push(m, input, Block(5119), noStatus);
        ASSERT_TRUE(sent[static_cast<size_t>(input - 1)]) << "input " << input;
        EXPECT_EQ(PlainValue(*sent[static_cast<size_t>(input - 1)]), 0) << "input " << input;
    }
}

// The expected bits match the rounded mean divided by 20 with the remainder dropped, low eight
// bits kept. 1000 gives 50, or 00110010; 2579 gives 128, as 2560 does; 65535 gives 3276, whose low
// eight bits are 204, or 11001100.
TEST(LogicAnalogDigital, OutputsCarryTheBitsOfTheValueScaledTo255)
{
    // bits: output 1 (bit 7) first
    struct Case {
        // The block of the last case is filled in after the table through its index, 8, so a case
        // added before it must move that index too.
        const char *what;
        TValueBlock block;
        const char *bits;
    } cases[] = {
        {"0", Block(0), "00000000"},
        {"19 scales to 0", Block(19), "00000000"},
        {"20 scales to 1", Block(20), "00000001"},
        {"1000 scales to 50", Block(1000), "00110010"},
        {"2560 scales to 128", Block(2560), "10000000"},
        {"2579 drops the remainder", Block(2579), "10000000"},
        {"full scale", Block(5119), "11111111"},
        {"above full scale: bits above 7 ignored", Block(65535), "11001100"},
        {"the mean is rounded before scaling", {}, "00000001"},
    };
    // 512 x 21 and 512 x 18 average 19.5, which rounds to 20.
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        cases[8].block.Values[i] = i % 2 ? 21 : 18;

    ModuleLibrary lib("proc_threshold");
    ModuleInstance m(lib);
    for (const Case &c : cases) {
        // All eight outputs are wired, so each one must send in every case, off bits included.
        auto sent = Push(m, 1, c.block, Connections(1, {1}), Connections(8, {1, 2, 3, 4, 5, 6, 7, 8}));
        std::string bits;
        for (int o = 1; o <= 8; ++o) {
            ASSERT_TRUE(sent[static_cast<size_t>(o)]) << c.what << ", output " << o;
            const int v = PlainValue(*sent[static_cast<size_t>(o)]);
            // Without this check a level between off and on would be read as a 0 bit and pass
            // unnoticed.
            EXPECT_TRUE(v == kOn || v == kOff) << c.what << ", output " << o << ": " << v;
            bits += v == kOn ? '1' : '0';
        }
        // Output 1 was appended first, so the string reads as the binary number with its highest
        // bit on the left.
        EXPECT_EQ(bits, c.bits) << c.what;
    }
}
