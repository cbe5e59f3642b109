// Connection, MiniSplit, Split, Panel and Double: blocks pass unchanged, only
// the choice of outputs differs.
#include <gtest/gtest.h>

#include "module_harness.h"
#include "module_push.h"

using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::Push;
using gxtest::SameBlock;
using gxtest::SentOutputs;
using gxtest::Spectrum;

namespace {

// Both ends are included; the result is empty when first is greater than last.
std::vector<int> Range(int first, int last)
{
    std::vector<int> r;
    for (int k = first; k <= last; ++k)
        r.push_back(k);
    return r;
}

} // namespace

TEST(PanelModules, EachInputLeavesUnchangedOnItsOutputs)
{
    // outputsFor gives the outputs expected to answer for an input. The forks ignore the input
    // number and answer on all their outputs, proc_board answers on the output of the same number,
    // and proc_twice also on the one 8 higher, so input 3 gives 3 and 11.
    struct Case {
        const char *library;
        std::vector<int> (*outputsFor)(int input);
    } cases[] = {
        {"proc_link", [](int) { return std::vector<int>{1}; }},
        {"proc_smallfork", [](int) { return Range(1, 3); }},
        {"proc_fork", [](int) { return Range(1, 8); }},
        {"proc_board", [](int k) { return std::vector<int>{k}; }},
        {"proc_twice", [](int k) { return std::vector<int>{k, k + 8}; }},
    };
    for (const Case &c : cases) {
        ModuleLibrary lib(c.library);
        ModuleInstance m(lib);
        // The counts come from the module's own record, so the loops below cover whatever inputs
        // it declares.
        const int inputs = m.record->InputCount;
        const int outputs = m.record->OutputCount;
        std::string wiredIn, wiredOut;
        for (int i = 1; i <= inputs; ++i)
            wiredIn += "1|";
        for (int o = 1; o <= outputs; ++o)
            wiredOut += "1|";
        for (int input = 1; input <= inputs; ++input) {
            // A different seed for each input, so the blocks are not all made from the same one.
            const TValueBlock block = Spectrum(static_cast<uint16_t>(input * 31));
            auto sent = Push(m, input, block, wiredIn, wiredOut);
            EXPECT_EQ(SentOutputs(sent), c.outputsFor(input)) << c.library << ", input " << input;
            // The sent list is indexed by output number, and SentOutputs names just the filled
            // slots, so the dereference is valid.
            for (int o : SentOutputs(sent))
                EXPECT_TRUE(SameBlock(*sent[static_cast<size_t>(o)], block))
                    << c.library << ", input " << input << ", output " << o;
        }
    }
}

// Tries an empty list, a partial one and one with nothing wired, and expects the same answer each
// time.
TEST(PanelModules, AnswersDoNotDependOnTheWiring)
{
    // Split with only outputs 2 and 7 wired still answers for all eight; the
    // host carries the wired two.
    ModuleLibrary split("proc_fork");
    ModuleInstance m(split);
    for (const std::string &outConn : {std::string(), Connections(8, {2, 7}), Connections(8, {})}) {
        auto sent = Push(m, 1, Spectrum(9), Connections(1, {1}), outConn);
        EXPECT_EQ(SentOutputs(sent), Range(1, 8)) << "output list \"" << outConn << "\"";
    }
    ModuleLibrary twice("proc_twice");
    ModuleInstance d(twice);
    // The last list wires inputs 1 and 2 but not 3, yet a block pushed to input 3 still has to
    // leave on 3 and 11.
    for (const std::string &inConn : {std::string(), Connections(8, {3}), Connections(8, {1, 2})}) {
        auto sent = Push(d, 3, Spectrum(9), inConn, Connections(16, {3}));
        EXPECT_EQ(SentOutputs(sent), (std::vector<int>{3, 11})) << "input list \"" << inConn << "\"";
    }
}

// Each module gets the very block the one before it sent, so a change anywhere along the way would
// reach the end.
TEST(PanelModules, AChainCarriesTheBlockUnchangedWithinOnePass)
{
    // Connection -> MiniSplit output 2 -> Panel input 5 -> Double input 5.
    ModuleLibrary link("proc_link"), smallfork("proc_smallfork"), board("proc_board"),
        twice("proc_twice");
    ModuleInstance c(link), s(smallfork), p(board), d(twice);
    const TValueBlock original = Spectrum(1234);

    auto fromC = Push(c, 1, original, "1|", "1|");
    // Stops the test here if nothing was sent, because the next push dereferences this output. The
    // later assertions guard their steps in the same way.
    ASSERT_TRUE(fromC[1]);
    auto fromS = Push(s, 1, *fromC[1], "1|", "|1||");
    ASSERT_TRUE(fromS[2]);
    auto fromP = Push(p, 5, *fromS[2], Connections(8, {5}), Connections(8, {5}));
    ASSERT_EQ(SentOutputs(fromP), std::vector<int>{5});
    auto fromD = Push(d, 5, *fromP[5], Connections(8, {5}), Connections(16, {5, 13}));
    ASSERT_EQ(SentOutputs(fromD), (std::vector<int>{5, 13}));
    // Compared with the first block instead of the previous step's, which covers all four modules
    // at once.
    EXPECT_TRUE(SameBlock(*fromD[5], original));
    EXPECT_TRUE(SameBlock(*fromD[13], original));
}
