// The interface header compiled as C++20, with the exports declared, must agree
// with the same header compiled as C11 on every size and offset.
#include <cstddef>
#include <type_traits>

#define GLIMMERAX_DECLARE_EXPORTS
#include "glimmerax_module.h"

#include <gtest/gtest.h>

// The definitions are in the C file, so these declarations need C linkage to link; each returns a
// number worked out by the C compiler.
extern "C" size_t gx_header_c_record_size(void);
extern "C" size_t gx_header_c_services_size(void);
extern "C" size_t gx_header_c_data_offset(void);

// offsetof is guaranteed to work for standard-layout types, and the tests below use it on this
// record.
static_assert(std::is_standard_layout_v<TModuleRecord>);
// A declared export whose signature drifts from its procedure type stops the build here, before a
// test can run.
static_assert(std::is_same_v<decltype(&action), TActionProc>);
static_assert(std::is_same_v<decltype(&openscene), TOpenSceneProc>);

TEST(ModuleInterfaceHeader, CAndCppAgreeOnLayout)
{
    EXPECT_EQ(sizeof(TModuleRecord), gx_header_c_record_size());
    EXPECT_EQ(sizeof(THostServices), gx_header_c_services_size());
    EXPECT_EQ(offsetof(TModuleRecord, Data), gx_header_c_data_offset());
}

TEST(ModuleInterfaceHeader, FieldsKeepTheirOrder)
{
    // Order alone is compared, so these hold whatever the pointer size or padding.
    EXPECT_LT(offsetof(TModuleRecord, HasSettings), offsetof(TModuleRecord, Width));
    EXPECT_LT(offsetof(TModuleRecord, OutputCount), offsetof(TModuleRecord, InputNames));
    EXPECT_LT(offsetof(TModuleRecord, Data), offsetof(TModuleRecord, LoadDesktop));
    EXPECT_LT(offsetof(TModuleRecord, LoadDesktop), offsetof(TModuleRecord, Services));
    EXPECT_LT(offsetof(THostServices, Present), offsetof(THostServices, NextScene));
    EXPECT_LT(offsetof(THostServices, SetFadeTime), offsetof(THostServices, SelectProgram));
}
