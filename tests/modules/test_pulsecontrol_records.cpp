// What the Pulse Control libraries tell the host: descriptors, records, port
// names, the services record of BeatStabilize, and the exports without settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_harness.h"
#include "module_push.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Expected answers of one library, compared field by field with the record of a fresh instance.
// Port names are one string split by bars, so their number has to agree with inputs and outputs:
// "BPM value|Reset status" goes with 2 inputs.
struct PulseControlRecord {
    const char *library;
    const char *descriptor;
    const char *name;
    bool hasSettings;
    int inputs, outputs;
    const char *inputNames, *outputNames;
    bool hostServices;
    bool exportsFinish;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<PulseControlRecord> &PulseControlRecords()
{
    static const std::vector<PulseControlRecord> records = {
        {"proc_demand", "PRequire|Pulse Control", "Require", true, 1, 1, "Input status", "Output status", false,
         false},
        {"proc_maxtime", "PTimeLimit|Pulse Control", "TimeLimit", true, 1, 1, "Status", "Time limited status", false,
         false},
        {"proc_stretch", "PExtend|Pulse Control", "Extend", true, 1, 1, "Status", "Extended status", false, false},
        {"proc_hold", "PKeep|Pulse Control", "Keep", true, 1, 1, "Status", "Keep status", false, false},
        {"proc_tempotick", "PBPMPulse|Pulse Control", "BPMPulse", true, 2, 1, "BPM value|Reset status", "Pulse",
         false, false},
        {"proc_ticktempo", "PPulseBPM|Pulse Control", "PulseBPM", false, 2, 1, "Beat pulse|Reset status",
         "BPM value", false, true},
        {"proc_evenbeat", "PBeatStabilize|Pulse Control", "BeatStabilize", false, 2, 1, "Pulse|Active status",
         "Stabilized pulse", true, false},
        {"proc_onbeat", "PBeat|Pulse Control", "Beat", false, 2, 2, "Audio spectrum|Beat level value",
         "Beat status|Current level value", false, false},
        {"proc_versus", "PComparator|Pulse Control", "Comparator", false, 3, 1,
         "Minimum value|Maximum value|Actual value", "Trigger status", false, false},
    };
    return records;
}

} // namespace

TEST(PulseControlRecords, DescriptorRecordAndPortNames)
{
    int hostPanel = 0; // stands for the panel handle; the modules only keep it
    for (const PulseControlRecord &c : PulseControlRecords()) {
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        EXPECT_EQ(lib.descriptor(), c.descriptor);
        ModuleInstance m(lib, &hostPanel);
        const TModuleRecord *r = m.record;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->HostWindow, &hostPanel);
        EXPECT_STREQ(r->Name, c.name);
        // Compared with 0 first, so that any nonzero flag counts as true.
        EXPECT_EQ(r->HasSettings != 0, c.hasSettings);
        for (int32_t layout : {r->Width, r->MinHeight, r->InputsTop, r->TitleTop, r->OutputsTop})
            EXPECT_EQ(layout, -1);
        EXPECT_EQ(r->InputCount, c.inputs);
        EXPECT_EQ(r->OutputCount, c.outputs);
        // Compares the text, not the pointers, so the module may keep its names in its own
        // storage.
        EXPECT_STREQ(r->InputNames, c.inputNames);
        EXPECT_STREQ(r->OutputNames, c.outputNames);
        EXPECT_NE(r->Data, nullptr);
        EXPECT_EQ(r->LoadDesktop, nullptr);
        EXPECT_EQ(lib.openscene, nullptr) << "no scene state: the host must not offer \"Use for scene\"";
        EXPECT_EQ(lib.savescene, nullptr);
        EXPECT_EQ(lib.keyboard, nullptr);
        // Checked both ways: PulseBPM must export finish, and the other libraries in the table
        // must not.
        EXPECT_EQ(lib.finish != nullptr, c.exportsFinish);
        if (c.hostServices) {
            // ASSERT rather than EXPECT, because the next line dereferences Services.
            ASSERT_NE(r->Services, nullptr);
            EXPECT_EQ(r->Services->SelectProgram, nullptr) << "the module never changes programs";
        } else {
            EXPECT_EQ(r->Services, nullptr);
        }
    }
}

TEST(PulseControlRecords, InstancesKeepTheirOwnState)
{
    // Two Comparators: the window one of them was given never leaks into the other.
    ModuleLibrary lib("proc_versus");
    // Both instances come from one library and are alive together, so a window held in a variable
    // shared by the library would show up in wide.
    ModuleInstance narrow(lib), wide(lib);
    const std::string all = gxtest::Connections(3, {1, 2, 3});
    TValueBlock b = gxtest::Block(1000);
    // The window goes in first, because only the highest wired input, the actual value on 3, sends
    // a result. Input 1 sets the minimum to 1000 and input 2 the maximum to 1100.
    narrow.action(1, 1, b, all);
    b = gxtest::Block(1100);
    narrow.action(2, 1, b, all);
    b = gxtest::Block(3000);
    // 3000 lies above 1100, so narrow sends 0.
    EXPECT_TRUE(narrow.action(3, 1, b, all));
    EXPECT_EQ(gxtest::PlainValue(b), 0);
    // The block is refilled because action writes its result into it: after the call above it
    // holds 0, not 3000.
    b = gxtest::Block(3000);
    EXPECT_TRUE(wide.action(3, 1, b, all)) << "wide never heard its minimum and maximum: 0 to 5119";
    // 3000 lies within 0 to 5119, so wide triggers; with narrow's 1000 to 1100 it would have sent
    // 0.
    EXPECT_EQ(gxtest::PlainValue(b), GX_VALUE_MAX);
}
