// The patch on its own: probe module libraries loaded as the host loads them,
// wired and run with no application object and no widget.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/TPatch.h"

// The probe libraries live in the tests' own module folder.
#undef GX_MODULE_DIR
#define GX_MODULE_DIR GX_TEST_MODULE_DIR
#include "module_harness.h"

namespace {

std::vector<std::string> g_calls; // "label:input:output:value"

struct TValueSeen {
    TSlot module;
    int output;
    uint16_t value;
};

class TRecordingObserver : public TPatchObserver {
public:
    void OutputValue(TSlot module, int output, uint16_t v) override { values.push_back({module, output, v}); }
    void WireChanged(TSlot from, int output, TSlot to, int input, bool made) override
    {
        wires.push_back(std::to_string(from) + "." + std::to_string(output) + (made ? "+" : "-")
                        + std::to_string(to) + "." + std::to_string(input));
    }
    std::vector<TValueSeen> values;
    std::vector<std::string> wires;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void GlimmeraxProbeRecord(const char *label, int input, int output,
                                                                            const char *, const char *,
                                                                            unsigned value, const void *)
{
    g_calls.push_back(std::string(label) + ":" + std::to_string(input) + ":" + std::to_string(output) + ":"
                      + std::to_string(value));
}

class PatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char *name : {"test_src3", "test_1x1", "test_1x2", "test_3x1", "test_sink"})
            libraries()[name] = std::make_unique<gxtest::ModuleLibrary>(name);
    }
    static std::map<std::string, std::unique_ptr<gxtest::ModuleLibrary>> &libraries()
    {
        static std::map<std::string, std::unique_ptr<gxtest::ModuleLibrary>> libs;
        return libs;
    }
    void SetUp() override { g_calls.clear(); }

    // A probe in the patch, opened with "label,answers,value".
    TSlot add(TPatch &patch, const std::string &library, const std::string &settings,
              TModuleKind kind = mkPlugin)
    {
        gxtest::ModuleLibrary &lib = *libraries().at(library);
        TModuleOps ops;
        ops.create = lib.create;
        ops.destroy = lib.destroy;
        ops.action = lib.action;
        ops.show = lib.show;
        ops.hide = lib.hide;
        ops.open = lib.open;
        ops.save = lib.save;
        TModuleRecord *record = lib.create(nullptr);
        lib.open(record, settings.c_str());
        return patch.Add(kind, record, ops, record->InputCount, record->OutputCount);
    }
};

TEST_F(PatchTest, PassRunsSourcesDepthFirstAndRecordsPortValuesOnlyWithTheDisplayOn)
{
    TPatch patch;
    TRecordingObserver observer;
    patch.SetObserver(&observer);
    const TSlot a = add(patch, "test_1x1", "a,,");
    const TSlot src = add(patch, "test_src3", "src,TFT,1000");
    const TSlot b = add(patch, "test_1x2", "b,,2000");
    ASSERT_TRUE(patch.Connect(src, 1, b, 1));
    ASSERT_TRUE(patch.Connect(b, 2, a, 1));
    EXPECT_FALSE(patch.Connect(src, 4, a, 1)) << "no output 4";
    EXPECT_EQ(patch.Module(b).OutputConnections, "|1|");
    EXPECT_EQ(patch.Module(src).OutputConnections, "1|||");

    patch.Pass();
    const std::vector<std::string> expected{"src:0:1:0",    "b:1:1:1000", "b:1:2:1000", "a:1:1:2000",
                                            "src:0:2:0",    "src:0:3:0"};
    EXPECT_EQ(g_calls, expected) << "a is no source; output 2 of src is held back";
    EXPECT_TRUE(observer.values.empty()) << "display off";
    EXPECT_EQ(patch.Module(b).OutputValues[1], 0);

    patch.ShowDataFlow = true;
    patch.Pass();
    EXPECT_EQ(patch.Module(src).OutputValues, (std::vector<uint16_t>{1000, 0, 1000}));
    EXPECT_EQ(patch.Module(b).InputValues[0], 1000);
    EXPECT_EQ(patch.Module(b).OutputValues, (std::vector<uint16_t>{2000, 2000}));
    EXPECT_EQ(patch.Module(a).InputValues[0], 2000) << "the input at the wire's end shows the value too";
    EXPECT_EQ(observer.values.size(), 5u) << "src 1 and 3, b 1 and 2, a 1: one call per output let out";
    EXPECT_EQ(patch.PassCount(), 2u);
}

TEST_F(PatchTest, WiresReplaceOldOnesAndNeverCloseACycle)
{
    TPatch patch;
    TRecordingObserver observer;
    patch.SetObserver(&observer);
    const TSlot a = add(patch, "test_1x1", "a,,");
    const TSlot b = add(patch, "test_1x1", "b,,");
    const TSlot c = add(patch, "test_1x1", "c,,");
    const TSlot d = add(patch, "test_1x1", "d,,");
    patch.Connect(a, 1, b, 1);
    patch.Connect(b, 1, c, 1);
    EXPECT_TRUE(patch.WouldCloseCycle(c, a));
    EXPECT_TRUE(patch.WouldCloseCycle(a, a));
    EXPECT_FALSE(patch.WouldCloseCycle(a, c));
    EXPECT_FALSE(patch.WouldCloseCycle(d, a));

    // Into an input that has a wire: the old wire goes.
    patch.Connect(d, 1, c, 1);
    EXPECT_FALSE(patch.Module(b).Targets[0].Wired());
    EXPECT_EQ(patch.Module(c).Sources[0].Module, d);

    // A -> B and D -> C; making B -> A removes the wire downstream of A that
    // ends at B (A -> B), so no loop forms.
    patch.ConnectBreakingCycles(b, 1, a, 1);
    EXPECT_FALSE(patch.Module(a).Targets[0].Wired()) << "A -> B ended at B and goes";
    EXPECT_EQ(patch.Module(b).Targets[0].Module, a);
    EXPECT_EQ(observer.wires,
              (std::vector<std::string>{"0.1+1.1", "1.1+2.1", "1.1-2.1", "3.1+2.1", "0.1-1.1", "1.1+0.1"}));
}

TEST_F(PatchTest, RemovingAModuleUnwiresItDestroysItsRecordAndKeepsTheOrder)
{
    TPatch patch;
    const TSlot src = add(patch, "test_src3", "src,,");
    const TSlot a = add(patch, "test_1x1", "a,,");
    const TSlot b = add(patch, "test_1x1", "b,,");
    patch.Connect(src, 1, a, 1);
    patch.Connect(a, 1, b, 1);
    patch.Remove(a);
    EXPECT_FALSE(patch.Contains(a));
    EXPECT_EQ(g_calls, std::vector<std::string>{"a:-1:-1:0"}) << "destroy";
    EXPECT_EQ(patch.Order(), (std::vector<TSlot>{src, b}));
    EXPECT_EQ(patch.Module(src).OutputConnections, "|||");
    EXPECT_EQ(patch.Module(b).InputConnections, "|");
    const TSlot again = add(patch, "test_1x1", "again,,");
    EXPECT_EQ(again, a) << "a freed slot is used again";
    EXPECT_EQ(patch.Order().back(), again);
}

// Components run their nested patch at their place; script modules see every
// input once per pass, unwired ones as zeros.
TEST_F(PatchTest, NestedPatchesAndScriptInputs)
{
    TPatch inner;
    add(inner, "test_src3", "inner,FFF,");
    TPatch outer;
    add(outer, "test_src3", "first,FFF,");
    const TSlot component = add(outer, "test_sink", "component,,", mkComponent);
    outer.Module(component).Nested = &inner;
    const TSlot feed = add(outer, "test_src3", "feed,TFF,700");
    const TSlot script = add(outer, "test_3x1", "script,,", mkLua);
    outer.Connect(feed, 1, script, 2);
    outer.Pass();
    const std::vector<std::string> expected{
        "first:0:1:0", "first:0:2:0", "first:0:3:0", "inner:0:1:0", "inner:0:2:0", "inner:0:3:0",
        "feed:0:1:0",  "script:1:1:0", "script:3:1:0", "script:2:1:700", "feed:0:2:0", "feed:0:3:0"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(inner.PassCount(), 1u);
}

// Every output's computation sees the block as it arrived at its module, even
// where modules write into the blocks they get: here every probe that lets a
// block out fills it. The last output of a module works on the arriving block
// itself, so what it writes must reach neither its module's other outputs nor
// the next source, nor a script module's next unwired input.
TEST_F(PatchTest, EveryOutputSeesTheBlockAsItArrived)
{
    TPatch patch;
    const TSlot one = add(patch, "test_src3", "one,,3000");
    const TSlot fork = add(patch, "test_1x2", "fork,,4000");
    const TSlot x = add(patch, "test_sink", "x,,");
    const TSlot y = add(patch, "test_sink", "y,,");
    const TSlot two = add(patch, "test_src3", "two,,");
    const TSlot script = add(patch, "test_3x1", "script,,2500", mkLua);
    patch.Connect(one, 3, fork, 1);
    patch.Connect(fork, 1, x, 1);
    patch.Connect(fork, 2, y, 1);
    patch.Connect(two, 1, script, 2);
    for (bool display : {false, true}) {
        g_calls.clear();
        patch.ShowDataFlow = display;
        patch.Pass();
        const std::vector<std::string> expected{
            "one:0:1:0",    "one:0:2:0",    "one:0:3:0",    "fork:1:1:3000", "x:1:0:4000", "fork:1:2:3000",
            "y:1:0:4000",   "two:0:1:0",    "script:1:1:0", "script:3:1:0",  "script:2:1:0", "two:0:2:0",
            "two:0:3:0"};
        EXPECT_EQ(g_calls, expected) << (display ? "display on" : "display off");
    }
    EXPECT_EQ(patch.Module(fork).OutputValues, (std::vector<uint16_t>{4000, 4000}));
    EXPECT_EQ(patch.Module(script).OutputValues[0], 2500);
}

// An input module with inputs (a Tap with its Tap input) runs every pass like a
// source, and still hears what arrives at its inputs.
TEST_F(PatchTest, AModuleThatRunsEveryPassIsPushedWithOrWithoutWiredInputs)
{
    TPatch patch;
    const TSlot runs = add(patch, "test_1x1", "tap,,500");
    const TSlot plain = add(patch, "test_1x1", "plain,,");
    patch.Module(runs).RunsEveryPass = true;
    patch.Pass();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"tap:0:1:0"})) << "the plain module with an input is no source";

    const TSlot src = add(patch, "test_src3", "src,TFF,1000");
    ASSERT_TRUE(patch.Connect(src, 1, runs, 1));
    ASSERT_TRUE(patch.Connect(runs, 1, plain, 1));
    g_calls.clear();
    patch.Pass();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"tap:0:1:0", "plain:1:1:500", "src:0:1:0", "tap:1:1:1000",
                                                 "plain:1:1:500", "src:0:2:0", "src:0:3:0"}));
}
