// Spectrum processing and flow modules: what each tells the host (descriptor,
// record, port names) and how their settings texts read and write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Expected record of one module library. The numbers are compared with the record exactly as they
// stand, -1 included.
struct RecordCase {
    const char *library;
    const char *descriptor;
    const char *name;
    bool hasSettings;
    int minHeight, titleTop, outputsTop;
    int inputs, outputs;
    // Held as std::string because some lists are joined at run time; a plain pointer into such a
    // temporary would dangle.
    std::string inputNames, outputNames;
    bool hasData;
};

// The closing bar after the last name lets another list be appended directly.
std::string SelectionPulses()
{
    return "Selection 1 pulse|Selection 2 pulse|Selection 3 pulse|Selection 4 pulse|";
}

// The spectrum number runs fastest, so selection i, spectrum j is name 8 * (i - 1) + j: selection
// 4, spectrum 1 comes 25th of 32.
std::string SelectionSpectra()
{
    std::string list;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 8; ++j)
            list += "Selection " + std::to_string(i) + " spectrum " + std::to_string(j) + "|";
    return list;
}

const std::string kSpectra8 = "Spectrum 1|Spectrum 2|Spectrum 3|Spectrum 4|Spectrum 5|Spectrum 6|Spectrum 7|Spectrum 8|";

// Names are matched to the last character, so whether a list ends in a bar matters: AutoSelect's
// inputs do, its outputs do not.
std::vector<RecordCase> RecordCases()
{
    return {
        {"proc_pick", "PSelect|Spectrum Processing", "Select", true, -1, -1, -1, 1, 1, "Spectrum",
         "Selected spectrum", true},
        {"proc_autopick", "PAutoSelect|Spectrum Flow", "AutoSelect", true, -1, -1, -1, 8, 2,
         "Spectrum 1a|Spectrum 1b|Spectrum 2a|Spectrum 2b|Spectrum 3a|Spectrum 3b|Spectrum 4a|Spectrum 4b|",
         "Selected spectrum a|Selected spectrum b", true},
        {"proc_delta", "PDifferentiate|Spectrum Processing", "Differentiate", true, -1, -1, -1, 1, 1, "Spectrum",
         "Differentiated spectrum", true},
        {"proc_pickout", "PSelectOutput|Spectrum Flow", "SelectOutput", false, 56, 8, 32, 12, 32,
         SelectionPulses() + kSpectra8, SelectionSpectra(), true},
        {"proc_merge", "PMixer|Spectrum Processing", "Mixer", false, -1, -1, -1, 2, 1, "Spectrum 1|Spectrum 2|",
         "Mixed spectrum", true},
        {"proc_pickin", "PSelectInput|Spectrum Flow", "SelectInput", false, 56, -1, 32, 36, 8,
         SelectionPulses() + SelectionSpectra(), kSpectra8, true},
        {"proc_flip", "PRunningAverage|Spectrum Processing", "RunningAverage", false, -1, -1, -1, 1, 1, "Spectrum",
         "Averaged spectrum", true},
        {"proc_pickmax", "PSelectMax|Spectrum Processing", "SelectMax", false, -1, -1, -1, 1, 1, "Spectrum",
         "Maximum value", false},
    };
}

// One settings text and its outcome. A text can be partly accepted, so the saved result and the
// error count are checked separately.
struct TextCase {
    const char *text;
    const char *saved; // after opening text over `before`
    int errors;        // conversion errors reported
};

// Opens `before`, then each case's text, on a fresh instance; checks what is
// saved and how many conversion errors reached the host.
void CheckTexts(const char *library, const char *defaults, const char *before, const std::vector<TextCase> &cases)
{
    // The library is loaded once, but every case gets its own instance, so no setting carries over
    // from one text to the next.
    ModuleLibrary lib(library);
    for (const TextCase &c : cases) {
        SCOPED_TRACE(std::string(library) + " opening \"" + c.text + "\"");
        ModuleInstance m(lib);
        EXPECT_EQ(m.save(), defaults);
        // Differs from the defaults so that a kept field can be told from a reset one: Select
        // opened with "50" over "100,200" must save "50,200", where a reset would give "50,1024".
        m.open(before);
        // Drops whatever was reported earlier, so the count below belongs to the case's text
        // alone.
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved);
        EXPECT_EQ(static_cast<int>(gxtest::ReportedErrors().size()), c.errors);
        // rfind with start position 0 can only match at the beginning, so 0 means the message
        // starts with this prefix.
        for (const std::string &e : gxtest::ReportedErrors())
            EXPECT_EQ(e.rfind("EConvertError: '", 0), 0u) << e;
    }
    // The error list is shared beyond this function, so it is left empty for the next test.
    gxtest::ClearReportedErrors();
}

} // namespace

TEST(SpectrumModuleRecords, DescriptorRecordAndPortNames)
{
    // Only the address is used: it stands in for a host window and must come back unchanged in the
    // record.
    int hostPanel = 0;
    for (const RecordCase &c : RecordCases()) {
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        EXPECT_EQ(lib.descriptor(), c.descriptor);
        ModuleInstance m(lib, &hostPanel);
        const TModuleRecord *r = m.record;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->HostWindow, &hostPanel);
        EXPECT_STREQ(r->Name, c.name);
        EXPECT_EQ(r->HasSettings != 0, c.hasSettings);
        EXPECT_EQ(r->Width, -1);
        // The same for all eight modules, as is Width, which is why neither has a column in the
        // table.
        EXPECT_EQ(r->InputsTop, -1);
        EXPECT_EQ(r->MinHeight, c.minHeight);
        EXPECT_EQ(r->TitleTop, c.titleTop);
        EXPECT_EQ(r->OutputsTop, c.outputsTop);
        EXPECT_EQ(r->InputCount, c.inputs);
        EXPECT_EQ(r->OutputCount, c.outputs);
        EXPECT_EQ(std::string(r->InputNames), c.inputNames);
        EXPECT_EQ(std::string(r->OutputNames), c.outputNames);
        EXPECT_EQ(r->Data != nullptr, c.hasData);
        EXPECT_EQ(r->Services, nullptr);
        // These two exports are optional; a null pointer here means that the library does not
        // offer them.
        EXPECT_EQ(lib.openscene, nullptr) << "no scene state";
        EXPECT_EQ(lib.keyboard, nullptr);
    }
}

TEST(SpectrumModuleSettings, SelectReadsEachLimitAndKeepsTheBandInOrder)
{
    // An empty or absent field keeps the old limit silently, while an unreadable one keeps it and
    // is reported. Range and order both apply: "1025,3" has 1025 brought down to 1024 and the pair
    // swapped, giving "3,1024".
    CheckTexts("proc_pick", "1,1024", "100,200",
               {
                   {"1,1024", "1,1024", 0},
                   {"10,10", "10,10", 0},
                   {"300,900", "300,900", 0},
                   {"50", "50,200", 0},          // no right field: kept
                   {",150", "100,150", 0},       // empty left field: kept
                   {"", "100,200", 0},
                   {"x,150", "100,150", 1},      // not a number: reported, kept
                   {"150,7z", "150,200", 1},
                   {"a,b", "100,200", 2},
                   {"600,500", "500,600", 0},    // swapped: the band between them
                   {"0,2000", "1,1024", 0},      // brought into 1..1024
                   {"-5,-9", "1,1", 0},
                   {"1025,3", "3,1024", 0},
                   {"300,900,junk", "300,900", 0},
               });
}

TEST(SpectrumModuleSettings, AutoSelectReadsPairAndTriggerDifference)
{
    // Unlike Select, an empty field counts as a conversion error here, so an empty text reports
    // two. Blanks round a number are accepted, but a fraction is not: "3.5,20" keeps pair 2 and
    // still takes the 20.
    CheckTexts("proc_autopick", "1,3", "2,7",
               {
                   {"4,512", "4,512", 0},
                   {"1,1", "1,1", 0},
                   {"3", "3,7", 1},       // the missing difference is an empty field
                   {"", "2,7", 2},
                   {"x,9", "2,9", 1},
                   {"4,y", "4,7", 1},
                   {" 3 , 20 ", "3,20", 0},
                   {"3.5,20", "2,20", 1},
               });
}

TEST(SpectrumModuleSettings, DifferentiateFallsBackToDepthOne)
{
    // The earlier depth 7 never survives: unreadable text gives 1 without a report, and numbers
    // outside the range go to the nearer end. The largest 32-bit int checks that limiting also
    // holds at the extreme.
    CheckTexts("proc_delta", "1", "7",
               {
                   {"20", "20", 0},
                   {"2,9", "2", 0},
                   {"", "1", 0},
                   {"abc", "1", 0},
                   {"0", "1", 0},    // outside 1..20: the nearest depth
                   {"-4", "1", 0},
                   {"21", "20", 0},
                   {"2147483647", "20", 0},
               });
}

TEST(SpectrumModuleSettings, SelectOutputAndSelectInputReadTheSelection)
{
    // Both modules read the selection by the same rules, so one table serves them. Unreadable text
    // keeps selection 3 and reports one error.
    for (const char *library : {"proc_pickout", "proc_pickin"})
        CheckTexts(library, "1", "3",
                   {
                       {"4", "4", 0},
                       {"2,junk", "2", 0},
                       {"", "3", 1},
                       {"two", "3", 1},
                       {"+1", "1", 0},
                   });
}

TEST(SpectrumModuleSettings, AnOpenedSelectionRoutesAtOnce)
{
    ModuleLibrary out("proc_pickout");
    ModuleInstance m(out);
    // No pulse is sent before the spectrum, so the routing can only come from the opened text.
    m.open("4");
    // Inputs 1 to 4 are the pulses, so input 5 is spectrum 1. Under selection 4 it leaves on
    // output 8 * 3 + 1 = 25, and output 1 gets zeros.
    const auto sent = gxtest::Push(m, 5, gxtest::Spectrum(1));
    EXPECT_TRUE(gxtest::SameBlock(*sent[25], gxtest::Spectrum(1)));
    EXPECT_EQ(gxtest::PlainValue(*sent[1]), 0);

    ModuleLibrary in("proc_pickin");
    ModuleInstance n(in);
    n.open("2");
    // Selection 2 listens to inputs 13 to 20, since 4 + 8 * (2 - 1) + 1 = 13, and the first of
    // them feeds output 1.
    EXPECT_EQ(gxtest::SentOutputs(gxtest::Push(n, 13, Block(9))), std::vector<int>{1});
    // An out-of-range selection from a file routes nowhere, and a pulse recovers.
    n.open("9");
    // Selection 9 would begin at input 4 + 8 * 8 + 1 = 69, past the last input 36, so no input can
    // match.
    EXPECT_TRUE(gxtest::SentOutputs(gxtest::Push(n, 13, Block(9))).empty());
    // Eight times this selection does not fit a 32-bit int, and it must still match no input, the
    // last one included.
    n.open("2147483647");
    EXPECT_TRUE(gxtest::SentOutputs(gxtest::Push(n, 36, Block(9))).empty());
    // The pulse at input 1 replaces the unusable selection, after which input 5 reaches output 1
    // again.
    gxtest::Push(n, 1, Block(GX_VALUE_MAX));
    EXPECT_EQ(gxtest::SentOutputs(gxtest::Push(n, 5, Block(9))), std::vector<int>{1});
}
