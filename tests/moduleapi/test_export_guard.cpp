// The exports that GX_MODULE writes: an exception thrown by a module's class
// never reaches the host; each call answers as a failed one would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#undef GX_MODULE_DIR
#define GX_MODULE_DIR GX_TEST_GUARD_DIR
#include "module_harness.h"

namespace {

std::string saveScene(gxtest::ModuleLibrary &lib, TModuleRecord *r)
{
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    const int32_t n = lib.savescene(r, buf.data(), GX_TEXT_BUFFER);
    return std::string(buf.data(), static_cast<size_t>(n));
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
    ASSERT_EQ(setenv("GX_TEST_THROW_CREATE", "1", 1), 0);
    EXPECT_EQ(lib.create(nullptr), nullptr);
    unsetenv("GX_TEST_THROW_CREATE");
    lib.destroy(nullptr);
    TModuleRecord *r = lib.create(nullptr);
    ASSERT_NE(r, nullptr);
    lib.open(r, nullptr); // a null settings text leaves the module calm
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    EXPECT_EQ(lib.save(r, buf.data(), GX_TEXT_BUFFER), 4);
    lib.destroy(r);
}

} // namespace
