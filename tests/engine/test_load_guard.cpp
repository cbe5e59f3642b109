// The module limit of one load, at its boundary: a load may create exactly as
// many modules as the limit says, and the next one stops it.
#include <gtest/gtest.h>

#include <string>

#include "engine/GxError.h"
#include "engine/LoadGuard.h"

namespace {

// The limit is set through static calls and outlasts a test, so the default is put back after each
// one, even when an ASSERT ends it early.
class LoadLimit : public ::testing::Test {
protected:
    void TearDown() override { LoadGuard::SetModuleLimit(LoadGuard::DefaultModuleLimit); }
};

TEST_F(LoadLimit, ALoadCreatesExactlyTheLimitAndTheNextModuleStopsIt)
{
    for (int limit : {1, 3, 50}) {
        SCOPED_TRACE(limit);
        LoadGuard::SetModuleLimit(limit);
        // A new scope in every round starts the count at 0, so the modules of one limit don't use
        // up the next.
        LoadGuard::Scope load;
        for (int k = 0; k < limit; ++k)
            ASSERT_NO_THROW(LoadGuard::CountModule()) << "module " << k + 1;
        EXPECT_EQ(LoadGuard::ModulesCounted(), limit);
        // With limit 3, calls 1 to 3 pass and the fourth must throw; catching it by hand lets the
        // message be compared too.
        try {
            LoadGuard::CountModule();
            ADD_FAILURE() << "module " << limit + 1 << " was admitted";
        } catch (const EGlimmerax &e) {
            EXPECT_EQ(std::string(e.what()),
                      "Loading stops: one load may create at most " + std::to_string(limit) + " modules.");
        }
        EXPECT_EQ(LoadGuard::ModulesCounted(), limit) << "the refused module is not counted";
    }
}

TEST_F(LoadLimit, NestedScopesShareOneCountAndTheNextLoadStartsAfresh)
{
    LoadGuard::SetModuleLimit(2);
    {
        LoadGuard::Scope desktop;
        LoadGuard::CountModule();
        {
            LoadGuard::Scope component;
            LoadGuard::CountModule();
            EXPECT_THROW(LoadGuard::CountModule(), EGlimmerax);
        }
        // Closing the inner scope gives nothing back: the count is still 2, one module from each
        // scope.
        EXPECT_THROW(LoadGuard::CountModule(), EGlimmerax);
    }
    EXPECT_EQ(LoadGuard::ModulesCounted(), 0);
    LoadGuard::Scope next;
    EXPECT_NO_THROW(LoadGuard::CountModule());
    EXPECT_NO_THROW(LoadGuard::CountModule());
}

} // namespace
