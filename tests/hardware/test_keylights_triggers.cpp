// KeyLights and the lights' LED triggers: a light that follows its lock key
// (its trigger) is switched to "none" only when first driven and gets its
// trigger back when the module goes; the lights start from their real state,
// not from the host's own record of the lock keys.
#include <gtest/gtest.h>

#include <memory>

#include "error_capture.h"
#include "gx_platform.h"
#include "hardware_support.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

class KeyLightTriggers : public ::testing::Test {
protected:
    void SetUp() override
    {
        leds_ = root_.path().toStdString() + "/sys/class/leds";
        // Num Lock lit and following its key, Caps Lock dark and following its
        // key, Scroll Lock lit by hand (no trigger).
        set("input3::numlock", "1\n", kNumTrigger);
        set("input3::capslock", "0\n", kCapsTrigger);
        set("input3::scrolllock", "1\n", kScrollTrigger);
        // The host's own record of the lock keys: all off at start.
        GxSetKeyToggled(GX_VK_NUMLOCK, 0);
        GxSetKeyToggled(GX_VK_CAPITAL, 0);
        GxSetKeyToggled(GX_VK_SCROLL, 0);
        gxtest::ClearReportedErrors();
    }
    void set(const std::string &led, const std::string &brightness, const std::string &trigger) const
    {
        gxtest::WriteFile(leds_ + "/" + led + "/brightness", brightness);
        gxtest::WriteFile(leds_ + "/" + led + "/trigger", trigger);
    }
    std::string brightness(const std::string &led) const { return gxtest::ReadFile(leds_ + "/" + led + "/brightness"); }
    std::string trigger(const std::string &led) const { return gxtest::ReadFile(leds_ + "/" + led + "/trigger"); }
    static void send(ModuleInstance &m, int input, uint16_t value)
    {
        TValueBlock block = gxtest::Block(value);
        m.action(input, 0, block, "1|1|1|");
    }

    const std::string kNumTrigger = "none rfkill-any kbd-scrolllock [kbd-numlock] kbd-capslock\n";
    const std::string kCapsTrigger = "none kbd-scrolllock kbd-numlock [kbd-capslock]\n";
    const std::string kScrollTrigger = "[none] kbd-scrolllock kbd-numlock kbd-capslock\n";
    QTemporaryDir root_;
    gxtest::ScopedEnv env_{"GLIMMERAX_SYSTEM_ROOT", root_.path().toStdString()};
    std::string leds_;
};

} // namespace

TEST_F(KeyLightTriggers, ADrivenLightLeavesItsTriggerWhileHeldAndGetsItBackAtTheEnd)
{
    ModuleLibrary lib("out_kbdleds");
    auto m = std::make_unique<ModuleInstance>(lib);
    send(*m, 2, 5119);
    EXPECT_EQ(trigger("input3::capslock"), "none") << "driven: its key no longer takes it";
    EXPECT_EQ(brightness("input3::capslock"), "1");
    send(*m, 2, 0);
    EXPECT_EQ(brightness("input3::capslock"), "0");
    EXPECT_EQ(trigger("input3::numlock"), kNumTrigger) << "a light not driven keeps its trigger";

    m.reset();
    EXPECT_EQ(trigger("input3::capslock"), "kbd-capslock") << "the light follows Caps Lock again";
    EXPECT_EQ(trigger("input3::numlock"), kNumTrigger);
    EXPECT_EQ(brightness("input3::numlock"), "1\n") << "a light following its key is not written";
    EXPECT_EQ(brightness("input3::scrolllock"), "1") << "a light without a trigger goes back to how it was";
    EXPECT_TRUE(gxtest::ReportedErrors().empty());
}

TEST_F(KeyLightTriggers, TheLightsStartFromTheirRealState)
{
    ModuleLibrary lib("out_kbdleds");
    auto m = std::make_unique<ModuleInstance>(lib);
    send(*m, 1, 5119); // Num Lock is lit already: nothing to do
    EXPECT_EQ(brightness("input3::numlock"), "1\n");
    EXPECT_EQ(trigger("input3::numlock"), kNumTrigger);
    send(*m, 1, 0); // "off" darkens the lit light
    EXPECT_EQ(brightness("input3::numlock"), "0");
    EXPECT_EQ(trigger("input3::numlock"), "none");
    send(*m, 3, 5119); // Scroll Lock is lit already
    EXPECT_EQ(brightness("input3::scrolllock"), "1\n");

    m.reset();
    EXPECT_EQ(trigger("input3::numlock"), "kbd-numlock");
    EXPECT_EQ(brightness("input3::scrolllock"), "1") << "not forced off at the end";
    EXPECT_EQ(brightness("input3::capslock"), "0\n");
}
