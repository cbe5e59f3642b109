// Scene control outputs (NextProgram, LoadDesktop, FadeTime, NextScene) driven
// through their exports, with the host's callbacks recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <string>
#include <vector>

#include "error_capture.h"
#include "host_services.h"
#include "module_harness.h"
#include "panel_support.h"
#include "test_clock.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

using gxtest::EnsureApplication;

// The callbacks are plain functions without a context argument, so they all record here, whichever
// instance made the call. Tests must clear the list before a check that counts requests; SetUp and
// Feed do so.
std::vector<std::string> g_requests;

void OnNextScene()
{
    g_requests.push_back("next");
}
// The NextProgram tests expect "program:" entries. An entry from this callback would show that the
// module asked through the wrong one.
void OnNextProgram()
{
    g_requests.push_back("nextprogram");
}
void OnFadeTime(int32_t ms)
{
    g_requests.push_back("fade:" + std::to_string(ms));
}
// The suffix keeps the flag visible: value 3 with the flag set is recorded as "program:3:a", and
// value 1 without it as "program:1:r".
void OnSelectProgram(int32_t value, TGxBool absolute)
{
    g_requests.push_back("program:" + std::to_string(value) + (absolute ? ":a" : ":r"));
}
void OnLoadDesktop(const char *fileName)
{
    g_requests.push_back(std::string("desktop:") + fileName);
}

// Fills the callbacks the way the host does after create.
void Connect(TModuleRecord *r)
{
    // The order of this list matters. OnNextScene and OnNextProgram have the same type, so
    // swapping them would still compile and just record the wrong name.
    gxtest::ConnectHostServices(r, {&OnLoadDesktop, &OnNextScene, &OnNextProgram, &OnFadeTime, &OnSelectProgram});
}

// Sends levels to input `input` one block each; answers the requests made.
std::vector<std::string> Feed(ModuleInstance &m, std::initializer_list<uint16_t> levels, int input = 1,
                              const std::string &inConn = "1|")
{
    // The answer holds the requests of this call alone. The module keeps its input level between
    // calls, so a first high block is an edge only if the block before it was low.
    g_requests.clear();
    for (uint16_t v : levels) {
        TValueBlock b = Block(v);
        EXPECT_FALSE(m.action(input, 0, b, inConn));
    }
    return g_requests;
}

class SceneControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is built.
        EnsureApplication();
        gxtest::ClearReportedErrors();
        g_requests.clear();
    }
};

} // namespace

TEST_F(SceneControl, RecordsAndServices)
{
    const struct {
        const char *lib;
        const char *descriptor;
        const char *name;
        int settings;
        const char *inputs;
        bool services;
        bool selectCell;
    } cases[] = {
        {"out_advprogram", "ONextProgram|Scene Control", "NextProgram", 1, "Load next program pulse", true, true},
        {"out_opendesk", "OLoadDesktop|Scene Control", "LoadDesktop", 1, "Desktop load pulse", false, false},
        {"out_fadeset", "OFadeTime|Scene Control", "FadeTime", 0, "Load pulse|Active status", true, false},
        {"out_advscene", "ONextScene|Scene Control", "NextScene", 0, "Load next scene pulse", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lib);
        ModuleLibrary lib(c.lib);
        EXPECT_EQ(lib.descriptor(), c.descriptor);
        ModuleInstance m(lib);
        const TModuleRecord &r = *m.record;
        EXPECT_STREQ(r.Name, c.name);
        EXPECT_EQ(r.HasSettings, c.settings);
        EXPECT_STREQ(r.InputNames, c.inputs);
        EXPECT_EQ(r.OutputCount, 0);
        EXPECT_STREQ(r.OutputNames, "");
        EXPECT_EQ(r.Width, -1);
        EXPECT_EQ(r.MinHeight, -1);
        EXPECT_EQ(r.TitleTop, -1);
        EXPECT_EQ(r.Services != nullptr, c.services);
        if (r.Services) {
            // Nothing has been connected yet, so a SelectProgram that is not null comes from the
            // module itself and not from the host.
            EXPECT_EQ(r.Services->SelectProgram != nullptr, c.selectCell);
        }
        // Without callbacks filled in, pulses are harmless.
        TValueBlock b = Block(GX_VALUE_MAX);
        EXPECT_FALSE(m.action(1, 0, b, "1|"));
    }
}

TEST_F(SceneControl, NextSceneAndNextProgramFireOnRisingEdgesOnly)
{
    ModuleLibrary scene("out_advscene");
    ModuleInstance s(scene);
    Connect(s.record);
    // A level of 1 everywhere has a rounded mean of 1: high.
    EXPECT_EQ(Feed(s, {GX_VALUE_MAX, GX_VALUE_MAX, 0, 1, 1, 0, GX_VALUE_MAX}),
              (std::vector<std::string>{"next", "next", "next"}));
    // Half a block at 1 rounds to 0: low, so the next high block is an edge.
    g_requests.clear();
    // Feed makes blocks of one even level, so this mixed block is pushed directly. The input was
    // left high, and this block must end that pulse.
    TValueBlock half = Block(0);
    for (int k = 0; k < GX_BLOCK_SIZE / 2; ++k)
        half.Values[k] = 1;
    s.action(1, 0, half, "1|");
    EXPECT_TRUE(g_requests.empty());
    EXPECT_EQ(Feed(s, {GX_VALUE_MAX}), std::vector<std::string>{"next"});

    ModuleLibrary program("out_advprogram");
    ModuleInstance p(program);
    Connect(p.record);
    // The text is the value, a comma and a flag. An empty flag makes the value an offset, as the
    // ":r" requests below show, and "1" makes it a position.
    EXPECT_EQ(p.save(), "1,");
    EXPECT_EQ(Feed(p, {GX_VALUE_MAX, GX_VALUE_MAX, 0, GX_VALUE_MAX}),
              (std::vector<std::string>{"program:1:r", "program:1:r"}));
    p.open("3,1");
    // The leading 0 ends the high level left by the previous Feed. Without it there would be no
    // edge and no request.
    EXPECT_EQ(Feed(p, {0, GX_VALUE_MAX}), std::vector<std::string>{"program:3:a"});
    EXPECT_EQ(p.save(), "3,1");
    p.open("-2, ");
    EXPECT_EQ(p.save(), "-2,");
    p.open("x,");
    EXPECT_EQ(p.save(), "1,") << "a value that is not a number reads 1";
    // Opening "x," falls back to 1 without a report, while the same kind of mistake typed into the
    // panel is reported.
    EXPECT_TRUE(gxtest::ReportedErrors().empty());
}

TEST_F(SceneControl, NextProgramPanelReadsPositionsAndOffsets)
{
    ModuleLibrary lib("out_advprogram");
    ModuleInstance m(lib);
    QWidget details;
    lib.show(m.record, &details);
    auto *box = details.findChild<QGroupBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "NextProgram Settings");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    EXPECT_EQ(box->findChild<QLabel *>()->text(), "Program index or offset:");
    auto *edit = box->findChild<QLineEdit *>();
    auto *update = box->findChild<QPushButton *>();
    ASSERT_TRUE(edit && update);
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(8, 40));
    EXPECT_EQ(edit->width(), 120);
    EXPECT_EQ(update->geometry(), QRect(140, 40, 120, edit->height()));
    EXPECT_EQ(update->text(), "Update");
    // The default is an offset of 1, and the sign in the box is what marks it as an offset.
    EXPECT_EQ(edit->text(), "+1");

    // A sign makes the text an offset: "+2" is saved as "2,". A bare "3" is a position, saved as
    // "3,1". Empty or unreadable text becomes offset 0, which is shown without a sign, so "0," and
    // "0,1" look the same in the box.
    const struct {
        const char *typed;
        const char *saved;
        const char *shown;
    } cases[] = {
        {"3", "3,1", "3"},      {"-1", "-1,", "-1"}, {"+2", "2,", "+2"},
        {"", "0,", "0"},        {"0", "0,1", "0"},   {"abc", "0,", "0"},
    };
    for (const auto &c : cases) {
        edit->setText(c.typed);
        update->click();
        EXPECT_EQ(m.save(), c.saved) << c.typed;
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.typed;
    }
    // One report for the whole table: the empty text was taken as 0 silently.
    EXPECT_EQ(gxtest::ReportedErrors(), std::vector<std::string>{"EConvertError: 'abc' is not a valid integer value"});
    lib.hide(m.record);
    // No events are processed after hide, so the box has to be gone when hide returns and not at
    // some later turn of the event loop.
    EXPECT_EQ(details.findChild<QGroupBox *>(), nullptr);
}

TEST_F(SceneControl, LoadDesktopSendsItsFileNameUnlessBlank)
{
    ModuleLibrary lib("out_opendesk");
    ModuleInstance m(lib);
    Connect(m.record);
    EXPECT_TRUE(Feed(m, {GX_VALUE_MAX}).empty());
    m.open("   ");
    // The 0 makes the next block a real edge. Without it the list would be empty even if blanks
    // were sent as a name.
    EXPECT_TRUE(Feed(m, {0, GX_VALUE_MAX}).empty());
    // The file name ends at the first comma, and the rest is neither saved nor sent.
    m.open("/shows/next.gxd,ignored");
    EXPECT_EQ(m.save(), "/shows/next.gxd");
    EXPECT_EQ(Feed(m, {0, GX_VALUE_MAX, GX_VALUE_MAX}), std::vector<std::string>{"desktop:/shows/next.gxd"});

    QWidget details;
    lib.show(m.record, &details);
    auto *box = details.findChild<QGroupBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "LoadDesktop Settings");
    EXPECT_EQ(box->findChild<QLabel *>()->text(), "Filename:");
    auto *edit = box->findChild<QLineEdit *>();
    auto *update = box->findChild<QPushButton *>();
    ASSERT_TRUE(edit && update);
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(8, 40));
    EXPECT_EQ(edit->width(), 200);
    EXPECT_EQ(update->geometry(), QRect(228, 40, 80, edit->height()));
    EXPECT_EQ(edit->text(), "/shows/next.gxd");
    edit->setText("other.gxd");
    update->click();
    EXPECT_EQ(m.save(), "other.gxd");
    // The widget deletes its children when it goes out of scope, so the module's panel is taken
    // down first.
    lib.hide(m.record);
}

TEST_F(SceneControl, FadeTimeAveragesTheIntervalsBetweenPulses)
{
    ModuleLibrary lib("out_fadeset");
    gxtest::SetClockMs(5000);
    lib.descriptor(); // binds the library's clock to the test clock
    ModuleInstance m(lib);
    Connect(m.record);
    // Input 2 unwired: active, a request on every block, 0 until two taps.
    EXPECT_EQ(Feed(m, {GX_VALUE_MAX, GX_VALUE_MAX}, 1, "1||"),
              (std::vector<std::string>{"fade:0", "fade:0"}));
    std::vector<std::string> last;
    // With the pulse at 5000 this makes 25 stamps and 24 intervals: 19 of 500 ms, then 5 of 1000
    // ms.
    for (int tap = 1; tap < 25; ++tap) {
        gxtest::AdvanceClockMs(tap < 20 ? 500 : 1000);
        // The low block ends the previous pulse so that the next block is a new tap. Both run at
        // the same clock reading, so the interval is exactly the step above.
        Feed(m, {0}, 1, "1||");
        last = Feed(m, {GX_VALUE_MAX}, 1, "1||");
        if (tap == 1) {
            EXPECT_EQ(last, std::vector<std::string>{"fade:500"});
        }
    }
    // 20 stamps: the last 19 intervals, 14 of 500 and 5 of 1000.
    EXPECT_EQ(last, std::vector<std::string>{"fade:" + std::to_string((14 * 500 + 5 * 1000) / 19)});

    // A fresh instance with "Active status" wired: low sends nothing, high sends.
    ModuleInstance w(lib);
    Connect(w.record);
    // Input 2 is wired but has had no block yet, which counts as inactive, so even a pulse sends
    // nothing.
    EXPECT_TRUE(Feed(w, {GX_VALUE_MAX}, 1, "1|1|").empty());
    Feed(w, {GX_VALUE_MAX}, 2, "1|1|");
    // A low block is enough for a request while the module is active. The time is still 0, since
    // one tap gives no interval.
    EXPECT_EQ(Feed(w, {0}, 1, "1|1|"), std::vector<std::string>{"fade:0"});
    Feed(w, {0}, 2, "1|1|");
    EXPECT_TRUE(Feed(w, {GX_VALUE_MAX, 0}, 1, "1|1|").empty());
}
