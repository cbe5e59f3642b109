// Level, Color and ScreenStick through their exports: records, scene fades on the
// test clock, settings and scene texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"
#include "test_clock.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

std::string SaveScene(ModuleLibrary &lib, ModuleInstance &m)
{
    std::vector<char> buf(GX_TEXT_BUFFER + 1);
    const int32_t n = lib.savescene(m.record, buf.data(), GX_TEXT_BUFFER);
    return std::string(buf.data(), static_cast<size_t>(n));
}

// One pass as the host runs it: every output computed in order; the plain
// values that left, output 1 first.
std::vector<int> Pass(ModuleInstance &m)
{
    const gxtest::Sent sent = gxtest::Push(m, 0, gxtest::Block(777));
    std::vector<int> values;
    for (size_t o = 1; o < sent.size(); ++o)
        values.push_back(sent[o] ? gxtest::PlainValue(*sent[o]) : -2);
    return values;
}

// Passes every stepMs until untilMs after the current time; answers the values
// of each pass.
std::vector<std::vector<int>> PassesFor(ModuleInstance &m, uint64_t untilMs, uint64_t stepMs)
{
    std::vector<std::vector<int>> out;
    for (uint64_t t = stepMs; t <= untilMs; t += stepMs) {
        gxtest::AdvanceClockMs(stepMs);
        out.push_back(Pass(m));
    }
    return out;
}

class PanelInputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // init binds the common unit's clock to the test clock.
        levelDescriptor = level.descriptor();
        colorDescriptor = color.descriptor();
        stickDescriptor = stick.descriptor();
        gxtest::SetClockMs(50000);
        gxtest::ClearReportedErrors();
    }
    void Scene(ModuleLibrary &lib, ModuleInstance &m, const std::string &text, int fadeMs)
    {
        lib.openscene(m.record, text.c_str(), fadeMs, 0);
    }

    ModuleLibrary level{"in_fader"};
    ModuleLibrary color{"in_hue"};
    ModuleLibrary stick{"in_padarea"};
    std::string levelDescriptor, colorDescriptor, stickDescriptor;
};

} // namespace

TEST_F(PanelInputs, RecordsDescribeTheThreeModules)
{
    EXPECT_EQ(levelDescriptor, "ILevel|Controls");
    EXPECT_EQ(colorDescriptor, "IColor|Controls");
    EXPECT_EQ(stickDescriptor, "IScreenStick|Controls");

    struct Expected {
        ModuleLibrary *lib;
        const char *name;
        bool settings;
        int width, minHeight, outputsTop, outputs;
        const char *names;
    } cases[] = {
        {&level, "Level", false, 48, 168, 144, 1, "Level value"},
        {&color, "Color", false, -1, 80, 56, 3, "Red value|Green value|Blue value"},
        {&stick, "ScreenStick", true, -1, -1, -1, 2, "X axis value|Y axis value"},
    };
    for (const Expected &e : cases) {
        ModuleInstance m(*e.lib);
        const TModuleRecord *r = m.record;
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(r->Name, e.name);
        EXPECT_EQ(r->HasSettings != 0, e.settings);
        EXPECT_EQ(r->Width, e.width);
        EXPECT_EQ(r->MinHeight, e.minHeight);
        EXPECT_EQ(r->OutputsTop, e.outputsTop);
        EXPECT_EQ(r->InputsTop, -1);
        EXPECT_EQ(r->TitleTop, -1);
        EXPECT_EQ(r->InputCount, 0);
        EXPECT_STREQ(r->InputNames, "");
        EXPECT_EQ(r->OutputCount, e.outputs);
        EXPECT_STREQ(r->OutputNames, e.names);
        ASSERT_NE(r->Services, nullptr) << "takes part in scenes";
        EXPECT_EQ(r->Services->SelectProgram, nullptr);
        EXPECT_NE(e.lib->openscene, nullptr);
        EXPECT_NE(e.lib->savescene, nullptr);
    }
    EXPECT_EQ(level.finish, nullptr);
    EXPECT_NE(color.finish, nullptr);
    EXPECT_NE(stick.finish, nullptr);
}

TEST_F(PanelInputs, LevelFadesTwentyAPassAndEndsExactlyOnTheTarget)
{
    ModuleInstance m(level);
    m.open("1000,");
    EXPECT_EQ(Pass(m), std::vector<int>{1000});
    Scene(level, m, "3000", 2000);

    const auto passes = PassesFor(m, 2000, 20);
    for (size_t k = 0; k < passes.size(); ++k)
        ASSERT_EQ(passes[k][0], 1000 + 20 * static_cast<int>(k + 1)) << "pass " << k + 1;
    EXPECT_EQ(passes.back()[0], 3000);
    // Ended: more time changes nothing, and the value stays the scene's.
    EXPECT_EQ(PassesFor(m, 500, 20).back()[0], 3000);
    EXPECT_EQ(SaveScene(level, m), "3000");
}

TEST_F(PanelInputs, LevelFadeThatWouldPassTheTargetEndsOnIt)
{
    ModuleInstance m(level);
    m.open("1000,");
    Scene(level, m, "1010", 100);
    const auto passes = PassesFor(m, 180, 60); // 6 a pass: 1006, then 1012 would pass
    EXPECT_EQ(passes[0][0], 1006);
    EXPECT_EQ(passes[1][0], 1010);
    EXPECT_EQ(passes[2][0], 1010);

    // Downward likewise.
    Scene(level, m, "1000", 100);
    const auto down = PassesFor(m, 120, 60);
    EXPECT_EQ(down[0][0], 1004);
    EXPECT_EQ(down[1][0], 1000);
}

TEST_F(PanelInputs, SlowLevelFadeStillArrivesInItsTime)
{
    // 100 over 10 s: a tenth of a value per 10 ms pass, kept until it adds up.
    ModuleInstance m(level);
    Scene(level, m, "100", 10000);
    const auto passes = PassesFor(m, 10000, 10);
    EXPECT_EQ(passes[499][0], 50) << "halfway at 5 s";
    EXPECT_EQ(passes.back()[0], 100);
    EXPECT_LT(passes[980][0], 100) << "not long before its time";
}

TEST_F(PanelInputs, LevelSceneAtOnceUnderOverrideAndStoppedByOverride)
{
    ModuleInstance m(level);
    m.open("1000,");
    Scene(level, m, "4000", 0);
    EXPECT_EQ(Pass(m)[0], 4000) << "fade time 0 sets the value at once";
    Scene(level, m, "-5", 0);
    EXPECT_EQ(Pass(m)[0], 0) << "kept in the value range";
    Scene(level, m, "99999", 0);
    EXPECT_EQ(Pass(m)[0], 5119);

    m.open("1000,1"); // override on
    Scene(level, m, "3000", 0);
    Scene(level, m, "3000", 1000);
    EXPECT_EQ(PassesFor(m, 1000, 20).back()[0], 1000) << "recalled scenes leave it alone";
    EXPECT_EQ(m.save(), "1000,1");

    // A running fade stops at its next step once the override goes on, and
    // stays stopped when it goes off again.
    m.open("1000,");
    Scene(level, m, "3000", 2000);
    EXPECT_EQ(PassesFor(m, 200, 20).back()[0], 1200);
    m.open("1200,1");
    EXPECT_EQ(PassesFor(m, 200, 20).back()[0], 1200);
    m.open("1200,");
    EXPECT_EQ(PassesFor(m, 200, 20).back()[0], 1200);
}

TEST_F(PanelInputs, LevelSceneTextMustBeANumberUpToTheFirstBar)
{
    ModuleInstance m(level);
    m.open("700,");
    Scene(level, m, "1500|anything after", 0);
    EXPECT_EQ(Pass(m)[0], 1500);
    EXPECT_TRUE(gxtest::ReportedErrors().empty());

    for (const char *bad : {"", "abc", "12x|3", " "}) {
        gxtest::ClearReportedErrors();
        Scene(level, m, bad, 0);
        EXPECT_EQ(Pass(m)[0], 1500) << "'" << bad << "' changes nothing";
        ASSERT_EQ(gxtest::ReportedErrors().size(), 1u) << bad;
        EXPECT_EQ(gxtest::ReportedErrors()[0],
                  "EConvertError: '" + std::string(bad).substr(0, std::string(bad).find('|')) +
                      "' is not a valid integer value");
    }
}

TEST_F(PanelInputs, ColorSendsEachChannelAsByteTimesTwenty)
{
    ModuleInstance m(color);
    EXPECT_EQ(Pass(m), (std::vector<int>{0, 0, 0})) << "black at create";
    struct Case {
        const char *text;
        std::vector<int> outputs;
        const char *saved;
    } cases[] = {
        {"255", {5100, 0, 0}, "255"},
        {"65280", {0, 5100, 0}, "65280"},
        {"16711680", {0, 0, 5100}, "16711680"},
        {"1193046", {86 * 20, 52 * 20, 18 * 20}, "1193046"}, // 0x123456
        {"-1", {5100, 5100, 5100}, "16777215"},              // only the three low bytes count
        {"", {0, 0, 0}, "0"},
    };
    for (const Case &c : cases) {
        m.open(c.text);
        EXPECT_EQ(Pass(m), c.outputs) << c.text;
        EXPECT_EQ(m.save(), c.saved) << c.text;
        EXPECT_EQ(SaveScene(color, m), c.saved) << c.text;
    }
}

TEST_F(PanelInputs, ColorFadesReachTheirTargetInAboutTheFadeTime)
{
    // Channels are kept in bytes; the fade keeps what a byte cannot hold, so a
    // channel arrives within one pass of the fade time, up or down, fast or slow.
    struct Case {
        const char *from;
        const char *to;
        std::vector<int> target;
    } cases[] = {
        {"0", "255", {5100, 0, 0}},               // 51 a pass: not cut to 40
        {"0", "10", {200, 0, 0}},                 // 2 a pass: would never move
        {"255", "0", {0, 0, 0}},                  // -51 a pass: not cut to -60
        {"0", "660010", {42 * 20, 18 * 20, 10 * 20}}, // 0x0A122A: three channels at once
        {"16777215", "8421504", {128 * 20, 128 * 20, 128 * 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        ModuleInstance m(color);
        m.open(c.from);
        const std::vector<int> start = Pass(m);
        Scene(color, m, c.to, 2000);
        const auto passes = PassesFor(m, 2400, 20);
        for (int ch = 0; ch < 3; ++ch) {
            size_t arrived = passes.size();
            for (size_t k = 0; k < passes.size() && arrived == passes.size(); ++k)
                if (passes[k][ch] == c.target[ch])
                    arrived = k;
            ASSERT_LT(arrived, passes.size()) << "channel " << ch + 1 << " never arrived";
            if (start[ch] != c.target[ch]) {
                EXPECT_GE(arrived + 1, 98u) << "channel " << ch + 1 << " arrived early";
                EXPECT_LE(arrived + 1, 100u) << "channel " << ch + 1 << " arrived late";
            }
            EXPECT_EQ(passes.back()[ch], c.target[ch]);
            // Halfway there at half the time, within one byte.
            EXPECT_NEAR(passes[49][ch], (start[ch] + c.target[ch]) / 2, 20) << "channel " << ch + 1;
        }
        EXPECT_EQ(SaveScene(color, m), c.to);
    }
}

TEST_F(PanelInputs, ColorChannelsStepWhenTheirOwnOutputIsComputed)
{
    ModuleInstance m(color);
    Scene(color, m, "16777215", 1000);
    gxtest::AdvanceClockMs(500);
    TValueBlock block = gxtest::Block(0);
    ASSERT_TRUE(m.action(0, 2, block)); // only green this pass
    EXPECT_EQ(gxtest::PlainValue(block), 2540); // 2550 kept as byte 127
    gxtest::AdvanceClockMs(500);
    EXPECT_EQ(Pass(m), (std::vector<int>{5100, 5100, 5100}));
}

TEST_F(PanelInputs, ScreenStickFadesEachAxisOnItsOwn)
{
    ModuleInstance m(stick);
    m.open("1000,4000,");
    EXPECT_EQ(Pass(m), (std::vector<int>{1000, 4000}));
    Scene(stick, m, "3000,2000", 2000);
    const auto passes = PassesFor(m, 2000, 20);
    for (size_t k = 0; k < passes.size(); ++k) {
        const int step = 20 * static_cast<int>(k + 1);
        ASSERT_EQ(passes[k], (std::vector<int>{1000 + step, 4000 - step})) << "pass " << k + 1;
    }
    EXPECT_EQ(SaveScene(stick, m), "3000,2000");

    Scene(stick, m, "5,6", 0);
    EXPECT_EQ(Pass(m), (std::vector<int>{5, 6}));
    m.open("5,6,1");
    Scene(stick, m, "100,200", 0);
    EXPECT_EQ(Pass(m), (std::vector<int>{5, 6})) << "override on";
}

TEST_F(PanelInputs, SettingsAndSceneTextsRoundTrip)
{
    struct Case {
        ModuleLibrary *lib;
        const char *opened;
        const char *saved;
        const char *scene; // a field that is not a number reads 0, without a report
    } cases[] = {
        {&level, "1234,1", "1234,1", "1234"},
        {&level, "1234,", "1234,", "1234"},
        {&level, "", "0,", "0"},
        {&level, "7000,x", "5119,1", "5119"},
        {&level, "abc,1", "0,1", "0"},
        {&stick, "100,200,1", "100,200,1", "100,200"},
        {&stick, "2559,2559,", "2559,2559,", "2559,2559"},
        {&stick, "100", "100,0,", "100,0"},
        {&stick, "1,two,", "1,0,", "1,0"},
        {&color, "8421504", "8421504", "8421504"},
        {&color, "red", "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opened);
        gxtest::ClearReportedErrors();
        ModuleInstance m(*c.lib);
        m.open(c.opened);
        EXPECT_EQ(m.save(), c.saved);
        EXPECT_EQ(SaveScene(*c.lib, m), c.scene);
        EXPECT_TRUE(gxtest::ReportedErrors().empty());

        // What was saved loads back to the same state in a new instance.
        ModuleInstance copy(*c.lib);
        copy.open(m.save());
        EXPECT_EQ(copy.save(), c.saved);
        EXPECT_EQ(Pass(copy), Pass(m));

        // And a scene saved from it recalls that state elsewhere.
        ModuleInstance other(*c.lib);
        Scene(*c.lib, other, SaveScene(*c.lib, m), 0);
        EXPECT_EQ(Pass(other), Pass(m));
    }
}
