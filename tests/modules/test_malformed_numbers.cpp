// Settings and scene texts whose numbers do not parse, as a hand-edited desktop
// or program file may hold them: the panel inputs and NextProgram read such a
// number as 0 (NextProgram's value as 1) and report nothing, on every load and
// every recall. Level's scene text alone must be a number: a recall of anything
// else is an error of that recall and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_capture.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

std::string SaveScene(ModuleLibrary &lib, ModuleInstance &m)
{
    if (!lib.savescene)
        return "-";
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    const int32_t n = lib.savescene(m.record, buf.data(), GX_TEXT_BUFFER);
    return std::string(buf.data(), static_cast<size_t>(n));
}

struct Case {
    const char *library;
    const char *settings; // opened first
    const char *scene;    // then recalled at once, unless null
    const char *saved;    // the settings text afterwards
    const char *sceneSaved; // the scene text afterwards ("-": no scenes)
    const char *report;   // the one error reported, or null for none
};

const Case kCases[] = {
    // Level: value "," override.
    {"in_fader", "abc,1", nullptr, "0,1", "0", nullptr},
    {"in_fader", "12x,", nullptr, "0,", "0", nullptr},
    {"in_fader", " 3000 ,", nullptr, "3000,", "3000", nullptr},
    {"in_fader", "1000,", "abc", "1000,", "1000", "EConvertError: 'abc' is not a valid integer value"},
    // Color: the colour as a decimal integer, in settings and scenes alike.
    {"in_hue", "red", nullptr, "0", "0", nullptr},
    {"in_hue", "255", "blue", "0", "0", nullptr},
    {"in_hue", "0x10", nullptr, "0", "0", nullptr},
    // ScreenStick: x "," y "," override; scenes x "," y.
    {"in_padarea", "1,two,", nullptr, "1,0,", "1,0", nullptr},
    {"in_padarea", "x,y,1", nullptr, "0,0,1", "0,0", nullptr},
    {"in_padarea", "100,200,", "7,oops", "7,0,", "7,0", nullptr},
    {"in_padarea", "100,200,", "-,+", "0,0,", "0,0", nullptr},
    // ImageMap: file name "," index "," override; scenes the index.
    {"in_picmap", ",first,", nullptr, ",0,", "0", nullptr},
    {"in_picmap", ",3,1", nullptr, ",3,1", "3", nullptr},
    {"in_picmap", ",3,", "second", ",0,", "0", nullptr},
    // NextProgram: value "," absolute; a value that is not a number is 1.
    {"out_advprogram", "x,", nullptr, "1,", "-", nullptr},
    {"out_advprogram", "5x,1", nullptr, "1,1", "-", nullptr},
    {"out_advprogram", "++2,", nullptr, "1,", "-", nullptr},
};

} // namespace

TEST(MalformedNumbers, ReadAsZeroWithoutAReport)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.library) + " \"" + c.settings + "\"" + (c.scene ? " scene \"" + std::string(c.scene) + "\"" : ""));
        ModuleLibrary lib(c.library);
        ModuleInstance m(lib);
        gxtest::ClearReportedErrors();
        m.open(c.settings);
        if (c.scene)
            lib.openscene(m.record, c.scene, 0, 0);
        EXPECT_EQ(m.save(), c.saved);
        EXPECT_EQ(SaveScene(lib, m), c.sceneSaved);
        if (c.report)
            EXPECT_EQ(gxtest::ReportedErrors(), std::vector<std::string>{c.report});
        else
            EXPECT_TRUE(gxtest::ReportedErrors().empty()) << gxtest::ReportedErrors().front();
    }
    gxtest::ClearReportedErrors();
}

// Recalled again and again (automatic scene advance), a bad scene text of the
// panel inputs stays silent.
TEST(MalformedNumbers, RepeatedRecallsReportNothing)
{
    for (const char *library : {"in_hue", "in_padarea", "in_picmap"}) {
        SCOPED_TRACE(library);
        ModuleLibrary lib(library);
        ModuleInstance m(lib);
        gxtest::ClearReportedErrors();
        for (int k = 0; k < 50; ++k)
            lib.openscene(m.record, "?,?", k % 2 ? 100 : 0, 0);
        EXPECT_TRUE(gxtest::ReportedErrors().empty());
    }
    gxtest::ClearReportedErrors();
}
