// One desktop holding a component (with a Lua script inside), a Lua script and a
// DLOP plug-in: it runs, saves as text and as XML, and loads back the same.
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "adapters/ModuleAdapters.h"
#include "dlop_recorder.h"
#include "desktop/TConnector.h"
#include "shell/TDiscovery.h"
#include "show/DesktopTextFile.h"
#include "show/DesktopXmlFile.h"
#include "desktop/TDesktopWiring.h"

namespace {

// Fixture with a small program folder of its own: a lua and a component subfolder are filled first
// and then searched by discovery, so the tests use modules registered the way a folder search does
// it. The test DLOP is registered by hand and writes its calls into the shared list DlopCalls().
class MixedDesktopTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterModuleAdapters(&DesktopXml::LoadComponentFile);
        QDir(app.path()).mkpath("lua");
        QDir(app.path()).mkpath("component");
        // The script has to be in place before discovery searches the folder below.
        QFile::copy(GX_SOURCE_DIR "/tests/fixtures/lua/double.lua", app.path() + "/lua/double.lua");
        // The component doubles what enters it, with the same script.
        QFile c(app.path() + "/component/gain.gxc");
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        // Module 1 takes the block in, module 2 runs the script on it and module 3 passes it out.
        // One wired channel on each side gives the component one input and one output.
        c.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<glimmeraxdesktop version=\"1.0\">\r\n<modules>\r\n"
                "<module id=\"1\"><file>in_nested.dll</file>"
                "<output number=\"1\" targetid=\"2\" targetinput=\"1\" /></module>\r\n"
                "<module id=\"2\"><file>double.lua</file>"
                "<output number=\"1\" targetid=\"3\" targetinput=\"1\" /></module>\r\n"
                "<module id=\"3\"><file>out_nested.dll</file></module>\r\n"
                "</modules>\r\n</glimmeraxdesktop>\r\n");
        // Closing writes the buffered text to disk before discovery looks at the file.
        c.close();
        TDiscovery discovery(GxRegistry(), app.path());
        discovery.DiscoverComponents();
        discovery.DiscoverLuaScripts();
        RegisterTestDlop("test_dlop4");
        // The list is shared by the tests, so each starts with it empty.
        DlopCalls().clear();
    }
    void TearDown() override
    {
        HostTest::TearDown();
        // Cleared after the base class has finished, so calls recorded during its teardown do not
        // reach the next test.
        DlopCalls().clear();
    }
    // Sent values only, after a pass.
    std::vector<DlopCall> Pass(TDesktopView &view)
    {
        DlopCalls().clear();
        view.Pass();
        return DlopCalls();
    }
    QTemporaryDir app;
};

TEST_F(MixedDesktopTest, ComponentScriptAndDlopRunSaveAndLoad)
{
    // 300 -> component (x2) -> script (x2) -> DLOP channel 2: 1200 = level 60, sent as 61.
    TModule *src = Add("test_src1.dll", "s,,300", 10, 10);
    TModule *gain = Add("gain.gxc", QString(), 100, 10);
    TModule *lua = Add("double.lua", QString(), 200, 10);
    TModule *dlop = Add("test_dlop4.dll", QString(), 300, 10);
    ASSERT_EQ(gain->InputCount(), 1);
    ASSERT_EQ(gain->OutputCount(), 1);
    desktop->Wiring().ConnectLoaded(src, 1, gain, 1);
    desktop->Wiring().ConnectLoaded(gain, 1, lua, 1);
    desktop->Wiring().ConnectLoaded(lua, 1, dlop, 2);
    // The value goes 300, 600, 1200, and 1200 / 20 gives level 60. The script runs twice, once
    // inside the component and once on the desktop, so a stage left out would give a lower level.
    EXPECT_EQ(Pass(*desktop), (std::vector<DlopCall>{{"datain", 2, 61}}));
    // A channel is sent only when its value changes, so a second pass with the same input sends
    // nothing.
    EXPECT_EQ(Pass(*desktop), std::vector<DlopCall>{});

    // Both texts are taken before the desktop is cleared, as the reference for the two loads
    // below.
    const QString text = DesktopText::DesktopText(*desktop);
    const QString xml = DesktopXml::DesktopXml(*desktop, DesktopXml::DesktopRoot, false, true);
    DesktopText::SaveDesktopText(*desktop, app.path() + "/show.gxd");
    DesktopXml::SaveDesktopXml(*desktop, app.path() + "/show.xml", DesktopXml::DesktopRoot);
    // The line break in front proves that the bare file name starts the line, with no folder
    // before it; top comes before left.
    EXPECT_TRUE(text.contains("\r\ngain.gxc|10|100|")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\ndouble.lua|10|200|")) << text.toStdString();
    desktop->Clear();
    // The pass before left the list empty, so the single entry is the DLOP being shut down by
    // Clear().
    EXPECT_EQ(DlopCalls(), (std::vector<DlopCall>{{"done", 0, 0}}));

    DlopCalls().clear();
    DesktopText::LoadDesktopText(*desktop, app.path() + "/show.gxd");
    EXPECT_EQ(DesktopText::DesktopText(*desktop), text);
    // A newly opened DLOP is started and gets a zero on each of its four channels while loading,
    // before any pass.
    EXPECT_EQ(DlopCalls().size(), 5u) << "init and four zeros";
    // The fresh DLOP starts from zero, so 61 counts as a change and is sent again. This also shows
    // that the wires to the component, the script and channel 2 came back.
    EXPECT_EQ(Pass(*desktop), (std::vector<DlopCall>{{"datain", 2, 61}}));
    desktop->Clear();

    DesktopXml::LoadDesktopXmlFile(*desktop, app.path() + "/show.xml", DesktopXml::DesktopRoot);
    EXPECT_EQ(DesktopXml::DesktopXml(*desktop, DesktopXml::DesktopRoot, false, true), xml);
    EXPECT_EQ(Pass(*desktop), (std::vector<DlopCall>{{"datain", 2, 61}}));
    // Neither of the two loads reported anything.
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

} // namespace
