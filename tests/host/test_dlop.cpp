// DLOP plug-ins: loading and the record, initial zeros, levels sent only on
// change, DLO_about from the settings, DLO_done and release, plug-ins that do not
// load, the retired names and the DLOP choice dialog.
#include "host_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include "adapters/ModuleAdapters.h"
#include "show/DesktopXmlFile.h"
#include "adapters/TDlopAdapter.h"
#include "dlop_recorder.h"
#include "engine/GxError.h"
#include "desktop/TConnector.h"
#include "shell/TDiscovery.h"
#include "shell/TformDLOP.h"
#include "show/DesktopTextFile.h"
#include "desktop/TDesktopWiring.h"

namespace {

class DlopTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterModuleAdapters(&DesktopXml::LoadComponentFile);
        // The order matters: the choice dialog's test expects the DLOPs in the order of
        // registration, and the retired output module takes the first of them.
        for (const char *stem : {"test_dlop4", "test_dlopnoabout", "test_dlopnodata", "test_dlopwide", "test_dlopstub"})
            RegisterTestDlop(stem);
        // The list of calls is shared by the tests, so it is emptied once registration is over. A
        // test then sees only what its own modules cause.
        DlopCalls().clear();
    }
    void TearDown() override
    {
        // The base class goes first, so that calls its clean-up causes are cleared with the rest
        // and do not reach the next test.
        HostTest::TearDown();
        DlopCalls().clear();
    }
    // RTLD_NOLOAD loads nothing: it yields a handle only if the library is already in the process.
    // Such a handle still counts as a reference, so without the dlclose the check itself would
    // keep the plug-in loaded and a later check for its release would fail.
    static bool Loaded(const QString &stem)
    {
        void *h = dlopen(QByteArray(GX_TEST_DLOP_DIR "/" + stem.toUtf8() + ".so").constData(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            dlclose(h);
        return h != nullptr;
    }
};

TEST_F(DlopTest, LoadedPlugInInitialisesEveryChannelToZero)
{
    TModule *m = Add("test_dlop4.dll");
    // Channels count from 1, and each gets a 0 right after init, before a pass has run.
    EXPECT_EQ(DlopCalls(), (std::vector<DlopCall>{
                               {"init", 0, 0}, {"datain", 1, 0}, {"datain", 2, 0}, {"datain", 3, 0}, {"datain", 4, 0}}));
    EXPECT_EQ(m->DefaultName(), "test_dlop4 lights");
    EXPECT_EQ(m->InputCount(), 4);
    EXPECT_EQ(m->OutputCount(), 0);
    EXPECT_STREQ(m->Record()->InputNames,
                 "DLOP input 1 status|DLOP input 2 status|DLOP input 3 status|DLOP input 4 status|");
    EXPECT_FALSE(m->Face().SettingsIconRect().isEmpty());
    EXPECT_EQ(DesktopText::ModuleLine(*m, false), "test_dlop4.dll|10|10||||,||") << "no settings";
    // Only the low 8 bits of the channel count: 300 channels are 44.
    EXPECT_EQ(Add("test_dlopwide.dll")->InputCount(), 300 & 0xFF);
}

TEST_F(DlopTest, LevelsAreSentOnlyWhenTheyChange)
{
    TModule *src = Add("test_src1.dll", "s,,0");
    TModule *m = Add("test_dlop4.dll");
    desktop->Wiring().ConnectLoaded(src, 1, m, 3);
    // The steps build on each other, since a value is sent only when it differs from the one
    // before. Changing their order changes what is expected.
    struct Step {
        QString value; // the probe's value text
        // The level is the value divided by 20, rounded down, and levels 1 to 254 are sent one
        // higher. So 2000 is level 100 and sends 101, 40 is level 2 and sends 3, and 19 is still
        // level 0. The ramp's mean of 2059 is level 102 and sends 103.
        std::vector<DlopCall> sent;
    } steps[] = {
        {"5119", {{"datain", 3, 255}}}, // full level sends 255
        {"5119", {}},
        {"2000", {{"datain", 3, 101}}},
        {"2000", {}},
        {"13+4", {{"datain", 3, 103}}}, // a ramp: the mean of all 1024 positions is 2059
        {"40", {{"datain", 3, 3}}},
        {"0", {{"datain", 3, 0}}},
        {"0", {}},
        {"19", {}}, // still level 0
        {"20", {{"datain", 3, 2}}},
        {"5099", {{"datain", 3, 255}}}, // level 254
    };
    for (const Step &s : steps) {
        src->Ops().open(src->Record(), ("s,," + s.value).toUtf8().constData());
        // Cleared after the new value is set and before the pass, so the comparison covers exactly
        // one pass.
        DlopCalls().clear();
        desktop->Pass();
        EXPECT_EQ(DlopCalls(), s.sent) << "value " << s.value.toStdString();
    }
    // The two ends are fixed: 0 stays 0 and 255 stays 255. Adding one in between means that 1 is
    // not sent for any of these levels, and that 254 and 255 both arrive as 255.
    EXPECT_EQ(TDlopAdapter::SentValue(0), 0);
    EXPECT_EQ(TDlopAdapter::SentValue(1), 2);
    EXPECT_EQ(TDlopAdapter::SentValue(254), 255);
    EXPECT_EQ(TDlopAdapter::SentValue(255), 255);
}

TEST_F(DlopTest, SettingsCallAboutAndRemovalFinishesAndReleases)
{
    TModule *m = Add("test_dlop4.dll");
    TModule *quiet = Add("test_dlopnoabout.dll");
    EXPECT_TRUE(Loaded("test_dlop4"));
    DlopCalls().clear();
    m->Ops().show(m->Record(), nullptr);
    m->Ops().hide(m->Record());
    quiet->Ops().show(quiet->Record(), nullptr);
    // Of the three calls only the first reaches a plug-in: hiding sends nothing, and the second
    // plug-in offers no about function, so showing its settings passes quietly.
    EXPECT_EQ(DlopCalls(), (std::vector<DlopCall>{{"about", 0, 0}}));
    DlopCalls().clear();
    desktop->DeleteModule(m);
    EXPECT_EQ(DlopCalls(), (std::vector<DlopCall>{{"done", 0, 0}}));
    // Removing the module must also give up the library, not just report done to it.
    EXPECT_FALSE(Loaded("test_dlop4"));
    // The one-per-desktop rule.
    Add("test_dlop4.dll");
    try {
        // The Add just before succeeds because the earlier module of this type has been deleted.
        // The rule concerns what the desktop holds now, and not what it once held.
        Add("test_dlop4.dll");
        ADD_FAILURE() << "a second module of one DLOP was accepted";
    } catch (const EGlimmerax &e) {
        EXPECT_EQ(std::string(e.what()), "This desktop already contains a DLOP of type \"test_dlop4.dll\".\r\nIt is "
                                         "not possible to add multiple DLOPs of the same type to a desktop.");
    }
}

TEST_F(DlopTest, PlugInsThatDoNotLoadGiveAnEmptyModule)
{
    // Both files are registered like the others, so the module is created. It then has no inputs
    // and no settings icon, and showing its settings or running a pass must do nothing.
    for (const QString file : {"test_dlopnodata.dll", "test_dlopstub.dll"}) {
        DlopCalls().clear();
        TModule *m = Add(file);
        EXPECT_EQ(m->DefaultName(), "DLOP not loaded") << file.toStdString();
        EXPECT_EQ(m->InputCount(), 0);
        EXPECT_TRUE(m->Face().SettingsIconRect().isEmpty());
        m->Ops().show(m->Record(), nullptr);
        desktop->Pass();
        EXPECT_TRUE(DlopCalls().empty()) << "not even DLO_init";
        // Loaded expects the bare stem, so the extension is cut off. A plug-in that was tried and
        // rejected must not stay in the process.
        EXPECT_FALSE(Loaded(QFileInfo(file).completeBaseName()));
        desktop->DeleteModule(m);
    }
    // An entry whose library does not exist in the folder. The lambda is called on the spot to
    // fill the fields. Adding the module raises no error and gives the same empty module.
    GxRegistry().Add([] {
        TExternal e;
        e.FileName = "missing.dll";
        e.Path = QStringLiteral(GX_TEST_DLOP_DIR "/");
        e.Kind = mkDlop;
        return e;
    }());
    EXPECT_EQ(Add("missing.dll")->DefaultName(), "DLOP not loaded");
}

TEST_F(DlopTest, RetiredModulesLoadAsTheirReplacements)
{
    QTemporaryDir app;
    QDir(app.path()).mkpath("lua");
    QFile::copy(GX_SOURCE_DIR "/tests/fixtures/lua/double.lua", app.path() + "/lua/double.lua");
    TDiscovery(GxRegistry(), app.path()).DiscoverLuaScripts();
    // The program folder and the chooser are set for the whole process, not for one desktop, which
    // is why the end of the test resets both.
    DesktopText::SetAppDir(app.path());
    DesktopText::SetDlopChooser([] { return TformDLOP::Run(nullptr); });
    DesktopText::LoadDesktopFromText(*desktop, "Glimmerax|1.0\r\n2\r\n"
                                               "proc_script.dll|10|10|1|||,||C:\\Shows\\double.lua\r\n"
                                               "out_plugdlop.dll|10|90|2|||,||\r\n"
                                               "1\r\n1|1\r\n0\r\n");
    ASSERT_EQ(desktop->Count(), 2);
    // The stored path is a Windows path that does not exist here. The script is found by its file
    // name alone, among those discovered in the program folder.
    EXPECT_EQ(desktop->Modules()[0]->FileName(), "double.lua");
    EXPECT_EQ(desktop->Modules()[0]->Kind(), mkLua);
    EXPECT_EQ(desktop->Modules()[1]->FileName(), "test_dlop4.dll") << "without a screen: the first DLOP";
    // The wire between the two retired modules has to survive the replacement and join their
    // successors.
    EXPECT_EQ(desktop->Modules()[0]->Output(1)->Target(), desktop->Modules()[1]);

    // Cancelled: the retired name stays and is not an extension.
    desktop->Clear();
    // An empty answer from the chooser means that the dialog was cancelled.
    DesktopText::SetDlopChooser([] { return QString(); });
    EXPECT_THROW(DesktopText::LoadDesktopFromText(*desktop, "Glimmerax|1.0\r\n1\r\nout_plugdlop.dll|1|1|2|||,||\r\n"),
                 EGlimmerax);
    DesktopText::SetDlopChooser({});
    DesktopText::SetAppDir(QString());
}

TEST_F(DlopTest, ChoiceDialogOffersTheDlopsAndAnswersTheChosenOne)
{
    // The list goes by registration alone, so it also includes the two plug-ins that fail to load
    // when a module is added.
    EXPECT_EQ(TformDLOP::KnownDlops(), (QStringList{"test_dlop4.dll", "test_dlopnoabout.dll", "test_dlopnodata.dll",
                                                    "test_dlopwide.dll", "test_dlopstub.dll"}));
    TformDLOP dialog(nullptr, {"a.dll", "b.dll"});
    EXPECT_EQ(dialog.windowTitle(), "DLOP output");
    EXPECT_EQ(dialog.findChild<QGroupBox *>()->title(), "Native DLOPs");
    dialog.show();
    // The list must have been laid out before the row's rectangle is asked for, as the clicks
    // below use its centre.
    QApplication::processEvents();
    EXPECT_EQ(dialog.List()->currentRow(), 0);
    QListWidgetItem *second = dialog.List()->item(1);
    const QPoint at = dialog.List()->visualItemRect(second).center();
    // visualItemRect is in viewport coordinates, so the events go to the viewport and not to the
    // list widget.
    QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.result(), 0) << "a click only selects";
    QTest::mouseDClick(dialog.List()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice(), "b.dll");

    // With nothing to choose from, the dialog closes by itself once events are processed, and its
    // choice stays empty, just as when it is cancelled.
    TformDLOP empty(nullptr, {});
    empty.show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(empty.isVisible());
    EXPECT_EQ(empty.Choice(), "");
}

} // namespace
