// What each library tells the host: descriptor, record fields and port names,
// and instances that live and die independently.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// "prefix1suffix|prefix2suffix|...|" counting from first to last either way.
std::string Numbered(const std::string &prefix, int first, int last, const std::string &suffix = "")
{
    // Both bounds are included, and each entry ends with a bar, the last one too: 7 down to 0 with
    // " status" gives "…7 status|" through "…0 status|", eight entries.
    std::string list;
    for (int k = first;; k += first <= last ? 1 : -1) {
        list += prefix + std::to_string(k) + suffix + "|";
        // Tested after the append, so first equal to last still yields one entry. Stepping always
        // heads towards last, so the loop ends.
        if (k == last)
            return list;
    }
}

// The item must bring its own bar, since nothing is put between the copies; a count of zero or
// less gives an empty string.
std::string Repeated(const std::string &item, int count)
{
    std::string list;
    while (count-- > 0)
        list += item;
    return list;
}

// Accepts lists with or without a closing bar, because the modules' name lists come in both forms.
int CountNames(const std::string &list)
{
    // An empty list has no names, and back() below must not be called on an empty string.
    if (list.empty())
        return 0;
    int n = 1;
    for (char c : list)
        n += c == '|';
    // A closing bar ends the last name instead of starting another. "Gate status|Spectrum" has one
    // bar and counts 2; "Spectrum|" three times has three bars, so n is 4 and the result 3.
    return list.back() == '|' ? n - 1 : n;
}

// One row of expected values per library. Fields that are the same for all rows are checked
// against constants in the test instead.
struct RecordCase {
    const char *library;
    const char *descriptor;
    const char *name;
    bool hasSettings;
    int minHeight, titleTop, outputsTop;
    int inputs, outputs;
    // Strings rather than pointers, as many of these lists are built at run time.
    std::string inputNames, outputNames;
    bool hasData;
};

std::vector<RecordCase> RecordCases()
{
    // Ends with a bar, so two copies can be joined directly into the 16 output names of
    // proc_twice.
    const std::string spectra8 = Numbered("Spectrum ", 1, 8);
    return {
        {"proc_anyof", "POR|Logic", "OR", false, 56, -1, 32, 8, 1,
         Numbered("OR port ", 1, 8, " status"), "OR result status", true},
        {"proc_allof", "PAND|Logic", "AND", false, 56, -1, 32, 8, 1,
         Numbered("AND port ", 1, 8, " status"), "AND result status", true},
        {"proc_valve", "PGate|Logic", "Gate", false, -1, -1, -1, 2, 1, "Gate status|Spectrum",
         "Spectrum", true},
        {"proc_bulkvalve", "PLargeGate|Logic", "LargeGate", false, -1, -1, -1, 4, 3,
         "Gate status|" + Numbered("Spectrum ", 1, 3), Numbered("Spectrum ", 1, 3), true},
        {"proc_threshold", "PAnalogDigital|Logic", "AnalogDigital", false, 56, 8, 32, 1, 8,
         "Value to convert", Numbered("Value bit ", 7, 0, " status"), false},
        {"proc_link", "PConnection|Panels", "C", false, 56, 64, 32, 1, 1, "Spectrum", "Spectrum",
         false},
        {"proc_smallfork", "PMiniSplit|Panels", "MiniSplit", false, 56, 64, 32, 1, 3, "Spectrum",
         Repeated("Spectrum|", 3), false},
        {"proc_fork", "PSplit|Panels", "Split", false, 56, 8, 32, 1, 8, "Spectrum",
         Repeated("Spectrum|", 8), false},
        {"proc_board", "PPanel|Panels", "Panel", false, 56, 64, 32, 8, 8, spectra8, spectra8, false},
        {"proc_twice", "PDouble|Panels", "Double", false, -1, -1, -1, 8, 16, spectra8,
         spectra8 + spectra8, false},
        {"in_ticker", "IPulse", "Pulse", true, -1, -1, -1, 0, 1, "", "Pulse", true},
        {"out_busdmx", "ODMX|Hardware", "DMX", true, -1, -1, -1, 32, 0, Numbered("Channel ", 1, 32, " value"), "",
         true},
        {"in_busdmx", "IDMX|Hardware", "DMX", false, -1, -1, -1, 0, 32, "", Numbered("Channel ", 1, 32, " value"),
         false},
    };
}

} // namespace

TEST(ModuleRecords, DescriptorAndRecordMatchTheModule)
{
    int hostPanel = 0; // stands for the panel handle; the modules only keep it
    for (const RecordCase &c : RecordCases()) {
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        EXPECT_EQ(lib.descriptor(), c.descriptor);
        // Declared after the library, so it is destroyed first, while the library object still
        // exists.
        ModuleInstance m(lib, &hostPanel);
        const TModuleRecord *r = m.record;
        // A null record ends the whole test here, before the reads below; later rows are then not
        // run.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->HostWindow, &hostPanel);
        EXPECT_STREQ(r->Name, c.name);
        EXPECT_EQ(r->HasSettings != 0, c.hasSettings);
        EXPECT_EQ(r->Width, -1);
        EXPECT_EQ(r->InputsTop, -1);
        EXPECT_EQ(r->MinHeight, c.minHeight);
        EXPECT_EQ(r->TitleTop, c.titleTop);
        EXPECT_EQ(r->OutputsTop, c.outputsTop);
        EXPECT_EQ(r->InputCount, c.inputs);
        EXPECT_EQ(r->OutputCount, c.outputs);
        // Building a std::string from a null pointer is undefined, so these two checks must stop
        // the test rather than only record a failure.
        ASSERT_NE(r->InputNames, nullptr);
        ASSERT_NE(r->OutputNames, nullptr);
        // An exact comparison, in which a missing or extra closing bar counts as a difference.
        EXPECT_EQ(std::string(r->InputNames), c.inputNames);
        EXPECT_EQ(std::string(r->OutputNames), c.outputNames);
        // The host makes one port hint per name.
        EXPECT_EQ(CountNames(r->InputNames), c.inputs);
        EXPECT_EQ(CountNames(r->OutputNames), c.outputs);
        // Only whether Data is set is compared, not what it points to.
        EXPECT_EQ(r->Data != nullptr, c.hasData);
        EXPECT_EQ(r->Services, nullptr);
        EXPECT_EQ(r->LoadDesktop, nullptr);
    }
}

TEST(ModuleRecords, NoSceneOrKeyboardExports)
{
    // openscene would make the host offer "Use for scene"; none of these has scene state.
    for (const RecordCase &c : RecordCases()) {
        // No instance is needed: the exports are looked at on the library alone.
        ModuleLibrary lib(c.library);
        EXPECT_EQ(lib.openscene, nullptr) << c.library;
        EXPECT_EQ(lib.savescene, nullptr) << c.library;
        EXPECT_EQ(lib.keyboard, nullptr) << c.library;
    }
}

TEST(ModuleRecords, ManyInstancesLiveAndDieIndependently)
{
    for (const RecordCase &c : RecordCases()) {
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        // Holding pointers lets erase shift the elements without moving the instances themselves.
        std::vector<std::unique_ptr<ModuleInstance>> all;
        for (int i = 0; i < 5; ++i)
            all.push_back(std::make_unique<ModuleInstance>(lib));
        // Destroy out of creation order; the rest keep valid records.
        all.erase(all.begin() + 2);
        // Of instances 0 to 4, number 2 is already gone; removing number 0 leaves 1, 3 and 4.
        all.erase(all.begin());
        for (auto &m : all) {
            // Read only after the others are destroyed, so text that had belonged to one of them
            // could show up here as wrong.
            EXPECT_STREQ(m->record->Name, c.name);
            EXPECT_EQ(CountNames(m->record->OutputNames), c.outputs);
        }
    }
}
