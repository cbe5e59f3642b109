// KeyLights against a sysfs-like tree: which brightness files it writes, when,
// and what a second instance or a missing keyboard device does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "error_capture.h"
#include "gx_platform.h"
#include "hardware_support.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Two keyboards and an LED that is no keyboard light; every brightness file
// starts as "-", so any write shows.
class KeyLights : public ::testing::Test {
protected:
    void SetUp() override
    {
        leds_ = root_.path().toStdString() + "/sys/class/leds";
        for (const char *led : {"input3::numlock", "input3::capslock", "input3::scrolllock", "input7::numlock",
                                "input7::capslock", "phy0-led"})
            gxtest::WriteFile(leds_ + "/" + led + "/brightness", "-");
        GxSetKeyToggled(GX_VK_NUMLOCK, 1);
        GxSetKeyToggled(GX_VK_CAPITAL, 0);
        GxSetKeyToggled(GX_VK_SCROLL, 0);
        gxtest::ClearReportedErrors();
    }

    // The brightness files as "<numlock3><capslock3><scrolllock3><numlock7><capslock7><phy0>".
    std::string Lights() const
    {
        std::string all;
        for (const char *led : {"input3::numlock", "input3::capslock", "input3::scrolllock", "input7::numlock",
                                "input7::capslock", "phy0-led"})
            all += gxtest::ReadFile(leds_ + "/" + led + "/brightness");
        return all;
    }

    void Reset() const
    {
        for (const char *led : {"input3::numlock", "input3::capslock", "input3::scrolllock", "input7::numlock",
                                "input7::capslock"})
            gxtest::WriteFile(leds_ + "/" + led + "/brightness", "-");
    }

    QTemporaryDir root_;
    gxtest::ScopedEnv env_{"GLIMMERAX_SYSTEM_ROOT", root_.path().toStdString()};
    std::string leds_;
};

} // namespace

TEST_F(KeyLights, ALightIsWrittenOnlyWhenItsStateChanges)
{
    struct Step {
        int input;
        uint16_t value;
        const char *lights; // after the block
    } steps[] = {
        {1, 5119, "------"}, // Num Lock was on already (its key's toggle state)
        {1, 0, "0--0--"},    // off on both keyboards
        {1, 0, "------"},    // steady: nothing written (files reset before each step)
        {2, 5119, "-1--1-"}, {2, 5119, "------"}, {3, 5119, "--1---"}, {3, 0, "--0---"},
        {1, 1, "1--1--"}, // a block of ones is on
    };
    ModuleLibrary lib("out_kbdleds");
    EXPECT_EQ(lib.descriptor(), "OKeyLights|Hardware");
    EXPECT_NE(lib.finish, nullptr);
    ModuleInstance m(lib);
    ASSERT_STREQ(m.record->Name, "KeyLights");
    EXPECT_EQ(m.record->InputCount, 3);
    EXPECT_STREQ(m.record->InputNames, "Num Lock status|Caps Lock status|Scroll Lock status");
    EXPECT_EQ(m.record->Data, nullptr);
    int n = 0;
    for (const Step &s : steps) {
        ++n;
        Reset();
        TValueBlock block = gxtest::Block(s.value);
        EXPECT_FALSE(m.action(s.input, 0, block, "1|1|1|"));
        EXPECT_EQ(Lights(), s.lights) << "step " << n;
    }
    EXPECT_TRUE(gxtest::ReportedErrors().empty());
}

TEST_F(KeyLights, OnlyOneInstanceLivesAndTheLightsGoBackToTheKeysAtTheEnd)
{
    ModuleLibrary lib("out_kbdleds");
    auto first = std::make_unique<ModuleInstance>(lib);
    ModuleInstance second(lib);
    EXPECT_STREQ(second.record->Name, "Cannot load KeyLights twice");
    EXPECT_EQ(second.record->InputCount, 0);
    TValueBlock on = gxtest::Block(5119);
    first->action(2, 0, on, "1|1|1|");
    first->action(3, 0, on, "1|1|1|");
    EXPECT_EQ(Lights(), "-11-1-");

    Reset();
    first.reset(); // Num Lock's key is on, Caps and Scroll Lock off
    EXPECT_EQ(Lights(), "10010-");

    // The inert second instance stays inert; a new one works.
    ModuleInstance third(lib);
    EXPECT_STREQ(third.record->Name, "KeyLights");
    EXPECT_EQ(third.record->InputCount, 3);
}

TEST_F(KeyLights, WithoutAWritableKeyboardLightItSaysWhyAndChangesNothing)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &leds)> prepare;
        const char *because;
    } cases[] = {
        {"no keyboard lights", [](const std::string &leds) { std::filesystem::remove_all(leds); },
         "no keyboard lights in"},
        {"brightness cannot be opened for writing",
         [](const std::string &leds) {
             std::filesystem::remove_all(leds);
             std::filesystem::create_directories(leds + "/input3::numlock/brightness");
         },
         "input3::numlock/brightness"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(leds_);
        gxtest::ClearReportedErrors();
        ModuleLibrary lib("out_kbdleds");
        ModuleInstance m(lib);
        EXPECT_STREQ(m.record->Name, "Error loading KeyLights");
        EXPECT_EQ(m.record->InputCount, 3) << "it keeps its inputs";
        ASSERT_EQ(gxtest::ReportedErrors().size(), 1u);
        EXPECT_NE(gxtest::ReportedErrors()[0].find("Could not create keyboard device"), std::string::npos);
        EXPECT_NE(gxtest::ReportedErrors()[0].find(c.because), std::string::npos) << gxtest::ReportedErrors()[0];
        TValueBlock off = gxtest::Block(0);
        EXPECT_FALSE(m.action(1, 0, off, "1|1|1|"));
    }
}
