// The exports that GX_MODULE writes: an exception thrown by a module's class
// never reaches the host; each call answers as a failed one would, and the
// first failure of each call of each module is reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#undef GX_MODULE_DIR
#define GX_MODULE_DIR GX_TEST_GUARD_DIR
#include "module_harness.h"

#include "../modules/error_capture.h"

namespace {

std::string saveScene(gxtest::ModuleLibrary &lib, TModuleRecord *r)
{
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    const int32_t n = lib.savescene(r, buf.data(), GX_TEXT_BUFFER);
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string failed(const std::string &call, const std::string &what = "thrown by the module")
{
    return "Exception: the module \"Throwing\" failed in " + call + ": " + what;
}

TEST(ExportGuard, AThrowingModuleAnswersLikeAFailedCallAndKeepsRunning)
{
    gxtest::ModuleLibrary lib("test_throwing");
    gxtest::ModuleInstance m(lib);
    ASSERT_NE(m.record, nullptr);

    // Calm: the calls work, so what follows is the guard's doing.
    TValueBlock block = gxtest::Block(0);
    EXPECT_TRUE(m.action(0, 1, block));
    EXPECT_EQ(block.Values[0], 7);
    EXPECT_EQ(m.save(), "calm");
    EXPECT_EQ(saveScene(lib, m.record), "scene");

    m.open("throw"); // Open itself throws
    block = gxtest::Block(0);
    EXPECT_FALSE(m.action(0, 1, block));
    EXPECT_EQ(block.Values[0], 0);
    EXPECT_EQ(m.save(), "");
    EXPECT_EQ(saveScene(lib, m.record), "");
    lib.openscene(m.record, "x", 0, 0);
    lib.keyboard(m.record, 65, 0);
    lib.show(m.record, nullptr);
    lib.hide(m.record);
    lib.finish();

    m.open("calm");
    EXPECT_EQ(m.save(), "calm");
    m.open("throw"); // destroy's Hide throws: the object is still freed
}

TEST(ExportGuard, ACreateThatThrowsGivesNoRecordAndNullIsIgnored)
{
    gxtest::ModuleLibrary lib("test_throwing");
    gxtest::ClearReportedErrors();
    ASSERT_EQ(setenv("GX_TEST_THROW_CREATE", "1", 1), 0);
    EXPECT_EQ(lib.create(nullptr), nullptr);
    EXPECT_EQ(lib.create(nullptr), nullptr);
    unsetenv("GX_TEST_THROW_CREATE");
    // There is no module yet: reported once per library, named by its descriptor.
    EXPECT_EQ(gxtest::ReportedErrors(), std::vector<std::string>{failed("create", "create refused")});
    lib.destroy(nullptr);
    TModuleRecord *r = lib.create(nullptr);
    ASSERT_NE(r, nullptr);
    lib.open(r, nullptr); // a null settings text leaves the module calm
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    EXPECT_EQ(lib.save(r, buf.data(), GX_TEXT_BUFFER), 4);
    lib.destroy(r);
}


// Every call a module can throw from, as the host makes them.
void callEverything(gxtest::ModuleLibrary &lib, gxtest::ModuleInstance &m)
{
    TValueBlock block = gxtest::Block(0);
    m.action(0, 1, block);
    m.save();
    saveScene(lib, m.record);
    lib.openscene(m.record, "x", 0, 0);
    lib.keyboard(m.record, 65, 0);
    lib.show(m.record, nullptr);
    lib.hide(m.record);
}

TEST(ExportGuard, EachCallOfEachModuleReportsItsFirstExceptionOnly)
{
    gxtest::ModuleLibrary lib("test_throwing");
    gxtest::ClearReportedErrors();
    {
        gxtest::ModuleInstance m(lib);
        callEverything(lib, m);
        EXPECT_TRUE(gxtest::ReportedErrors().empty()) << "a calm module reports nothing";

        m.open("throw");
        callEverything(lib, m);
        const std::vector<std::string> once{failed("open"),      failed("action"),   failed("save"),
                                            failed("savescene"), failed("openscene"), failed("keyboard"),
                                            failed("show"),      failed("hide")};
        EXPECT_EQ(gxtest::ReportedErrors(), once);
        // A module that keeps throwing, pass after pass, is not reported again.
        for (int pass = 0; pass < 50; ++pass)
            callEverything(lib, m);
        m.open("throw");
        EXPECT_EQ(gxtest::ReportedErrors(), once);

        // Another placed module of the same library reports its own.
        gxtest::ClearReportedErrors();
        gxtest::ModuleInstance other(lib);
        other.open("throw");
        TValueBlock block = gxtest::Block(0);
        other.action(0, 1, block);
        other.action(0, 1, block);
        EXPECT_EQ(gxtest::ReportedErrors(), (std::vector<std::string>{failed("open"), failed("action")}));
        gxtest::ClearReportedErrors();
    }
    // destroy: both modules' Hide threw before; destroy's own call is reported.
    EXPECT_EQ(gxtest::ReportedErrors(), (std::vector<std::string>{failed("destroy"), failed("destroy")}));

    gxtest::ClearReportedErrors();
    lib.finish();
    EXPECT_EQ(gxtest::ReportedErrors(), std::vector<std::string>{failed("finish", "thrown by finish")});
    gxtest::ClearReportedErrors();
}

} // namespace
