// Discovery and the menus built from it.
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>

#include "engine/TModuleRegistry.h"
#include "shell/TCommandLine.h"
#include "shell/TDiscovery.h"
#include "shell/TModuleMenus.h"
#include "shell/TformGlimmerax.h"

namespace {
// Turns a menu into a list of strings so that order and sections can be compared at once. A
// separator becomes "-", which later serves to find the section borders, and a submenu is listed
// by its title.
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QString("-") : a->menu() ? a->menu()->title() : a->text());
    return out;
}

// Returns nullptr when no submenu has the title, so callers assert on the result before they use
// it. Separators and plain items have no menu and are passed over.
QMenu *submenu(const QMenu *menu, const QString &title)
{
    for (const QAction *a : menu->actions())
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    return nullptr;
}
} // namespace

// Adds nothing to the host fixture; it gives these tests a suite name of their own.
class DiscoveryTest : public HostTest {};

TEST_F(DiscoveryTest, RegistersLibrariesByStemAndRefusesBrokenOnes)
{
    // The test does no discovery of its own: it reads the registry shared by the host tests, as it
    // was filled before.
    const TModuleRegistry &r = GxRegistry();
    // This has to be an ASSERT, since the next lines index the first two entries.
    ASSERT_GE(r.Entries().size(), 2u);
    EXPECT_EQ(r.Entries()[0].FileName, "in_nested.dll");
    EXPECT_EQ(r.Entries()[0].Kind, mkComponentInput);
    EXPECT_EQ(r.Entries()[1].FileName, "out_nested.dll");
    // Find returns nullptr for an unknown name, so the pointer is asserted before its fields are
    // read. Libraries are looked up under a ".dll" name, whatever the file on disk is called.
    const TExternal *orEntry = r.Find("proc_anyof.dll");
    ASSERT_NE(orEntry, nullptr);
    EXPECT_EQ(orEntry->Name, "OR");
    EXPECT_EQ(orEntry->Category, "Logic");
    EXPECT_EQ(orEntry->KindLetter, QChar('P'));
    EXPECT_EQ(r.Find("test_broken.dll"), nullptr) << "lacks save";
    EXPECT_EQ(r.Find("junk_file.dll"), nullptr) << "not a library";
    EXPECT_EQ(r.Find("PROC_ANYOF.dll"), nullptr) << "lookups are case-sensitive";
    const TExternal *hidden = r.Find("test_hidden.dll");
    ASSERT_NE(hidden, nullptr) << "an empty descriptor still registers";
    // Without a descriptor there is no first character to take the kind letter from, so the letter
    // stays a null QChar.
    EXPECT_TRUE(hidden->KindLetter.isNull());
}

TEST_F(DiscoveryTest, DescriptorsParseIntoLetterNameAndCategory)
{
    // The first character is the kind letter, the name runs up to the first bar, and the rest is
    // the category. Only the first bar divides, so "PA|b|c" gives the name "A" and the category
    // "b|c". A category that is absent or empty becomes "Miscellaneous".
    struct Case {
        const char *descriptor, *name, *category;
        QChar letter;
    } cases[] = {{"POR|Logic", "OR", "Logic", 'P'},
                 {"IButton", "Button", "Miscellaneous", 'I'},
                 {"OTrailing|", "Trailing", "Miscellaneous", 'O'},
                 {"PA|b|c", "A", "b|c", 'P'}};
    for (const Case &c : cases) {
        // A new entry for each case, so no field can keep a value from the descriptor before.
        TExternal e;
        ParseDescriptor(c.descriptor, e);
        EXPECT_EQ(e.Name, c.name) << c.descriptor;
        EXPECT_EQ(e.Category, c.category) << c.descriptor;
        EXPECT_EQ(e.KindLetter, c.letter) << c.descriptor;
    }
}

TEST_F(DiscoveryTest, MenusHoldSortedCategoriesInTheirSections)
{
    QWidget parent;
    // The callback does nothing because no item is triggered here. The parent widget is declared
    // first and so outlives the menus.
    TModuleMenus menus(&parent, [](const TExternal &, bool) {});
    menus.Build();
    // Process: "Alpha" < "Logic" < "Panels" < "Probes" (ordinal).
    const QStringList process = captions(menus.Process);
    EXPECT_LT(process.indexOf("Alpha"), process.indexOf("Logic"));
    EXPECT_LT(process.indexOf("Logic"), process.indexOf("Probes"));
    QMenu *logic = submenu(menus.Process, "Logic");
    ASSERT_NE(logic, nullptr);
    // The order goes by character code: "AND" comes before "AnalogDigital" because a capital N
    // sorts before a small n. A comparison that ignores case would turn the two around.
    EXPECT_EQ(captions(logic), (QStringList{"AND", "AnalogDigital", "Gate", "LargeGate", "OR"}));
    QMenu *probes = submenu(menus.Process, "Probes");
    ASSERT_NE(probes, nullptr);
    EXPECT_EQ(captions(probes), (QStringList{"Fork", "Pass", "Source3"})) << "the broken library is not offered";
    EXPECT_NE(submenu(menus.Input, "Miscellaneous"), nullptr);
    EXPECT_NE(submenu(menus.Output, "Miscellaneous"), nullptr);
    // Pop-up: "Input" and its categories, -, "Process" and its categories, -,
    // "Output" and its categories, -, extensions: a category that two groups
    // share ("Miscellaneous") is told apart by the heading above it.
    const QStringList popup = captions(menus.Popup);
    // The three separators divide the pop-up into Input, Process, Output and extensions. Each
    // search starts one past the separator found before, and the checks below compare positions
    // against these borders.
    const qsizetype s1 = popup.indexOf("-");
    const qsizetype s2 = popup.indexOf("-", s1 + 1);
    const qsizetype s3 = popup.indexOf("-", s2 + 1);
    EXPECT_EQ(popup.indexOf("Input"), 0);
    EXPECT_EQ(popup.indexOf("Process"), s1 + 1);
    EXPECT_EQ(popup.indexOf("Output"), s2 + 1);
    for (QAction *a : menus.Popup->actions()) {
        if (a->text() == "Input" || a->text() == "Process" || a->text() == "Output") {
            EXPECT_FALSE(a->isEnabled() || a->menu()) << "a heading is no command";
        }
    }
    // The first "Miscellaneous" must lie in the Input section and the last one in the Output
    // section, which is why indexOf is used here and lastIndexOf further down.
    EXPECT_LT(popup.indexOf("Miscellaneous"), s1);
    EXPECT_GT(popup.indexOf("Logic"), s1);
    EXPECT_LT(popup.indexOf("Logic"), s2);
    EXPECT_GT(popup.lastIndexOf("Miscellaneous"), s2);
    EXPECT_LT(popup.lastIndexOf("Miscellaneous"), s3);
    EXPECT_FALSE(TModuleMenus::HasEntries(menus.Lua)) << "no scripts: the LUA menu stays empty";
}

// Works with its own registry and a temporary program folder instead of the shared ones, so the
// expected list can be complete.
TEST(DiscoveryOfFiles, ComponentsScriptsAndDlopsRegisterInOrderAndFirstNameWins)
{
    QTemporaryDir app;
    QDir d(app.path());
    for (const char *folder : {"module", "component", "lua", "dlop"})
        d.mkpath(folder);
    // Creates an empty file, which is enough because components and scripts are registered by name
    // and place. The ASSERT leaves only the lambda, not the test.
    auto touch = [&](const QString &rel) {
        QFile f(app.path() + "/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("component/stage.gxc");
    touch("component/bar.xml");
    // Neither a component nor a script, so it must not turn up in the list of names.
    touch("component/notes.txt");
    touch("strobe.lua");
    touch("lua/strobe.lua"); // same name again: its own entry, never found by name
    touch("lua/chase.lua");
    // Links to built libraries stand in for installed plug-ins. The first is registered under the
    // name of the link, as laser.dll; the second is a module and no DLOP, so the dlop folder must
    // not yield an entry for it.
    QFile::link(QString(GX_TEST_DLOP_DIR) + "/test_dlopstub.so", app.path() + "/dlop/laser.so");
    QFile::link(QString(GX_MODULE_DIR) + "/proc_anyof.so", app.path() + "/dlop/proc_anyof.so");

    TModuleRegistry registry;
    TDiscovery discovery(registry, app.path());
    QStringList labels;
    discovery.Progress = [&](const QString &label, const QString &) {
        // Progress is also called with an empty label, and only the headings are of interest here.
        if (!label.isEmpty())
            labels << label;
    };
    discovery.DiscoverAll();
    QStringList names;
    for (const TExternal &e : registry.Entries())
        names << e.FileName + ":" + QString::number(e.Kind);
    // The number after the colon is the entry's kind. The two nested modules come first although
    // the module folder is empty. Among the components the .gxc file precedes the .xml file,
    // although "bar" sorts before "stage". The script in the program folder itself precedes those
    // in the lua folder.
    EXPECT_EQ(names, (QStringList{"in_nested.dll:2", "out_nested.dll:3", "stage.gxc:1", "bar.xml:1",
                                  "strobe.lua:4", "chase.lua:4", "strobe.lua:4", "laser.dll:5"}));
    // Both strobe.lua entries are in the registry, so the path is what tells which of them the
    // lookup returns.
    EXPECT_EQ(registry.Find("strobe.lua")->Path, app.path() + "/") << "the first entry wins";
    EXPECT_EQ(labels, (QStringList{"Loading modules:", "Loading components:", "Loading LUA plugins:",
                                   "Loading DLOP plugins:"}));

    QWidget parent;
    TModuleMenus menus(&parent, [](const TExternal &, bool) {});
    for (const TExternal &e : registry.Entries())
        menus.Add(e);
    EXPECT_EQ(captions(menus.Components), (QStringList{"stage.gxc", "bar.xml"}));
    EXPECT_EQ(captions(menus.Lua), (QStringList{"strobe.lua", "chase.lua"})) << "one item per caption";
    EXPECT_EQ(captions(menus.Dlop), (QStringList{"laser.dll"}));
    registry.UnloadAll();
}

TEST(CommandLine, SwitchesAndTheDesktopFile)
{
    // The switch for minimizing ignores case. The path in the third case starts with a slash like
    // "/m" does and must still be taken as the desktop file. Of two files the first counts.
    struct Case {
        QStringList args;
        bool minimized, headless;
        QString file;
    } cases[] = {
        {{"/m", "show.gxd"}, true, false, "show.gxd"},
        {{"/M"}, true, false, ""},
        {{"--headless", "/home/dj/party.gxd"}, false, true, "/home/dj/party.gxd"},
        {{"--frobnicate"}, false, false, ""},
        {{"a.gxd", "b.gxd"}, false, false, "a.gxd"},
    };
    for (const Case &c : cases) {
        const TCommandLine cmd = TCommandLine::Parse(c.args);
        EXPECT_EQ(cmd.Minimized, c.minimized) << c.args.join(' ').toStdString();
        EXPECT_EQ(cmd.Headless, c.headless) << c.args.join(' ').toStdString();
        EXPECT_EQ(cmd.DesktopFile, c.file) << c.args.join(' ').toStdString();
    }
    // An unrecognised switch is no error: parsing goes on and keeps it in Unknown.
    EXPECT_EQ(TCommandLine::Parse({"--frobnicate"}).Unknown, QStringList{"--frobnicate"});
}

TEST_F(DiscoveryTest, ShutdownDestroysEveryModuleBeforeFinishingLibraries)
{
    {
        TformGlimmerax window(TestAppDir());
        TModule *m = window.Desktop()->AddModule(10, 10, true, "1", "test_sink.dll");
        // Opening with the text "lamp" labels the module, which makes its destroy call
        // recognisable among the recorded ones.
        m->Ops().open(m->Record(), "lamp");
        // Calls from adding and opening the module are dropped, so the first recorded event
        // belongs to the shutdown.
        ClearProbeCalls();
        window.Shutdown();
    }
    std::vector<std::string> events;
    for (const ProbeCall &c : ProbeCalls())
        events.push_back(c.label + ":" + c.inConn);
    ASSERT_FALSE(events.empty());
    // The destroy call runs code inside the module's library, so it has to come before that
    // library is finished and unloaded. For these calls the inConn field holds the name of the
    // event.
    EXPECT_EQ(events.front(), "lamp:destroy");
    EXPECT_NE(std::find(events.begin(), events.end(), "OSink:finish"), events.end());
    EXPECT_EQ(GxRegistry().Find("test_sink.dll"), nullptr) << "libraries are unloaded";
}
