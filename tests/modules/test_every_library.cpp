// What every module library owes the host, checked over all built libraries:
// the settings panel's life (show, show again, hide, the details window going
// first, destroy while shown), no panel where the record says there is none,
// texts within the host's buffers, and nothing saved by modules without
// settings. Needs Qt Widgets in the test executable, like the panels.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "error_capture.h"
#include "host_services.h"
#include "module_harness.h"
#include "panel_support.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gxtest::OnlyGroupBox;

namespace {

// The libraries whose records announce a settings panel.
const std::vector<std::string> kWithPanel = {
    "in_commouse", "in_deckbpm", "in_gamepad", "in_keyrow", "in_link", "in_midi", "in_midiclock", "in_netreceive", "in_os2l", "in_osc", "in_padarea", "in_picmap", "in_prodjlink", "in_pushkey", "in_smallpad", "in_sound", "in_tap", "in_ticker", "in_toggle", "out_busdmx", "out_fixture", "out_fixturegroup",
    "out_advprogram", "out_bars", "out_midi", "out_midiclock", "out_netsend", "out_opendesk", "out_osc", "proc_autopick", "proc_blend", "proc_delta",
    "proc_demand", "proc_graph", "proc_hold", "proc_maxtime", "proc_pick", "proc_remap", "proc_stretch",
    "proc_tempotick",
};

// The libraries that keep no settings at all.
const std::vector<std::string> kSaveNothing = {
    "in_bar", "out_advscene", "out_caption", "out_fadeset", "out_gauge", "out_glowlamp", "out_glowlamps", "out_readout",
    "out_smallbars", "proc_allof", "proc_anyof", "proc_board", "proc_bulkvalve", "proc_chancepattern",
    "proc_darken", "proc_evenbeat", "proc_flip", "proc_fork", "proc_link", "proc_merge", "proc_onchange",
    "proc_pickmax", "proc_route", "proc_scale", "proc_smallfork", "proc_tally", "proc_threshold", "proc_ticktempo",
    "proc_trigger", "proc_twice", "proc_valve", "proc_versus",
};

// Every module library the build made, by stem.
std::vector<std::string> AllLibraries()
{
    std::vector<std::string> stems;
    for (const QFileInfo &fi : QDir(GX_MODULE_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name))
        stems.push_back(fi.completeBaseName().toStdString());
    return stems;
}

bool Contains(const std::vector<std::string> &list, const std::string &name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

void IgnoreNextScene() {}
void IgnoreFadeTime(int32_t) {}
void IgnoreProgram(int32_t, TGxBool) {}
void IgnoreDesktop(const char *) {}

void ConnectServices(TModuleRecord *r)
{
    gxtest::ConnectHostServices(r,
                                {&IgnoreDesktop, &IgnoreNextScene, &IgnoreNextScene, &IgnoreFadeTime, &IgnoreProgram});
}

// One block through the module as a pass would bring it, every port wired.
void PassOnce(ModuleInstance &m)
{
    const int inputs = m.record->InputCount;
    const int outputs = m.record->OutputCount;
    std::string inConn, outConn;
    for (int k = 0; k < inputs; ++k)
        inConn += "1|";
    for (int k = 0; k < outputs; ++k)
        outConn += "1|";
    for (int o = outputs > 0 ? 1 : 0; o <= outputs; ++o) {
        TValueBlock b = Block(3000);
        m.action(inputs > 0 ? 1 : 0, o, b, inConn, outConn);
    }
}

class EveryLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        gxtest::EnsureApplication();
        gxtest::ClearReportedErrors();
    }
};

} // namespace

TEST_F(EveryLibrary, SettingsPanelsLiveAndDieWithTheirWindowAndTheirModule)
{
    const std::vector<std::string> libraries = AllLibraries();
    ASSERT_FALSE(libraries.empty()) << GX_MODULE_DIR;
    for (const std::string &name : kWithPanel)
        EXPECT_TRUE(Contains(libraries, name)) << name << " was not built";
    for (const std::string &name : libraries) {
        SCOPED_TRACE(name);
        ModuleLibrary lib(name);
        QWidget panel; // the module's own panel on the desktop
        ModuleInstance m(lib, &panel);
        ConnectServices(m.record);
        const std::string before = m.save();
        QWidget details;
        details.resize(738, 185);
        if (!Contains(kWithPanel, name)) {
            EXPECT_FALSE(m.record->HasSettings);
            lib.show(m.record, &details);
            EXPECT_TRUE(details.findChildren<QWidget *>().isEmpty()) << "a panel without settings";
            lib.hide(m.record);
            continue;
        }
        EXPECT_TRUE(m.record->HasSettings);

        // Show builds one settings group in the details window; showing again
        // replaces it; hide frees it.
        lib.show(m.record, &details);
        QPointer<QGroupBox> first = OnlyGroupBox(details);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->geometry(), QRect(4, 4, 728, 176));
        lib.show(m.record, &details);
        EXPECT_TRUE(first.isNull()) << "the first panel stayed";
        QPointer<QGroupBox> second = OnlyGroupBox(details);
        ASSERT_TRUE(second);
        lib.hide(m.record);
        EXPECT_TRUE(second.isNull());
        lib.hide(m.record);
        lib.show(m.record, nullptr); // no window: nothing to build on
        lib.hide(m.record);
        EXPECT_EQ(m.save(), before);

        // The details window goes first: the module must not touch the panel
        // that went with it, in a pass or in hide.
        {
            QWidget going;
            lib.show(m.record, &going);
            ASSERT_NE(OnlyGroupBox(going), nullptr);
        }
        PassOnce(m);
        lib.hide(m.record);
        lib.show(m.record, &details);
        EXPECT_NE(OnlyGroupBox(details), nullptr) << "shown again after the window went";
        lib.hide(m.record);
        EXPECT_EQ(m.save(), before);

        // Destroy while shown frees what show built.
        auto *other = new ModuleInstance(lib, &panel);
        ConnectServices(other->record);
        lib.show(other->record, &details);
        QPointer<QGroupBox> box = OnlyGroupBox(details);
        ASSERT_TRUE(box);
        delete other;
        EXPECT_TRUE(box.isNull());
    }
}

TEST_F(EveryLibrary, TextsStayWithinTheHostsBuffersAndANullSettingsTextChangesNothing)
{
    for (const std::string &name : AllLibraries()) {
        SCOPED_TRACE(name);
        ModuleLibrary lib(name);
        const std::string descriptor = lib.descriptor();
        char buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), '?');
        EXPECT_EQ(lib.init(buffer, 3), 3);
        EXPECT_EQ(std::string(buffer), descriptor.substr(0, 3));
        EXPECT_EQ(buffer[4], '?') << "init wrote past the terminator";

        ModuleInstance m(lib);
        const std::string saved = m.save();
        lib.open(m.record, nullptr);
        EXPECT_EQ(m.save(), saved);
        if (saved.size() < 2)
            continue;
        const int32_t room = static_cast<int32_t>(saved.size()) - 1;
        std::vector<char> out(saved.size() + 1, '?');
        EXPECT_EQ(lib.save(m.record, out.data(), room), room);
        EXPECT_EQ(std::string(out.data()), saved.substr(0, static_cast<size_t>(room)));
        EXPECT_EQ(out[saved.size()], '?') << "save wrote past the terminator";
    }
}

TEST_F(EveryLibrary, ModulesWithoutSettingsSaveNothingWhateverTheyAreGiven)
{
    for (const std::string &name : kSaveNothing) {
        SCOPED_TRACE(name);
        ModuleLibrary lib(name);
        ModuleInstance m(lib);
        EXPECT_FALSE(m.record->HasSettings);
        m.open("1,2,3|garbage");
        m.open("");
        std::vector<char> buffer(16, 'x');
        EXPECT_EQ(lib.save(m.record, buffer.data(), 15), 0);
        EXPECT_EQ(buffer[0], '\0');
        EXPECT_EQ(buffer[1], 'x');
        EXPECT_TRUE(gxtest::ReportedErrors().empty()) << "a text they do not read is no error";
    }
}

#endif
