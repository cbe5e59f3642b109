// The pulse response and value processing modules in the real host: offered under
// their categories, wired into one desktop that a pulse drives pass by pass,
// stored and loaded back, and run by the headless program.
#include "host_fixture.h"

#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <map>

#include "engine/TModuleRegistry.h"
#include "shell/TModuleMenus.h"
#include "show/DesktopTextFile.h"
#include "desktop/TDesktopWiring.h"

namespace {

// Builds one desktop of pulse and value modules and checks it from several sides: the registry and
// menus, the exact values of six passes, a round trip through the desktop text, and a run in a
// separate headless process. Build() adds and wires the modules; RunPass() moves a fake clock on,
// runs one pass and returns what the sinks recorded, keyed by sink name. The constant is the level
// the tests take for "on". Modules are added in the order the pass relies on, sources before those
// they feed.
constexpr unsigned kOn = 5119;

// Looks only at the direct submenus and returns the captions in menu order, so the comparisons
// also check the order. A missing category gives an empty list.
QStringList Entries(const QMenu *process, const QString &category)
{
    for (const QAction *a : process->actions()) {
        if (a->menu() && a->menu()->title() == category) {
            QStringList captions;
            for (const QAction *item : a->menu()->actions())
                captions << item->text();
            return captions;
        }
    }
    return {};
}

// The desktop: a Pulse (delay 0: on every other pass) fanned out by a Split to
// Counter -> Conversion -> Chart, Switch -> ChangeDetect, Random and RandomPattern;
// a fixed level through Blackout (maximum 2000) and Zoom. Sinks record what arrives.
struct ShowDesktop {
    std::map<std::string, TModule *> m;
};

class ValueProcDesktop : public HostTest {
protected:
    // Real modules only when withSinks is false (the program has no probes).
    ShowDesktop Build(bool withSinks)
    {
        ShowDesktop d;
        auto add = [&](const char *key, const QString &file, const QString &settings = QString()) {
            // Eight modules to a row. The right side of the assignment is evaluated first, so
            // size() does not count the new key yet: the first module lands at (10, 10), the ninth
            // at (10, 90).
            d.m[key] = Add(file, settings, 10 + 90 * static_cast<int>(d.m.size() % 8),
                           10 + 80 * static_cast<int>(d.m.size() / 8));
            EXPECT_NE(d.m[key], nullptr) << key;
        };
        auto wire = [&](const char *from, int output, const char *to, int input) {
            EXPECT_TRUE(desktop->Wiring().ConnectLoaded(d.m[from], output, d.m[to], input)) << from << " -> " << to;
        };
        auto sink = [&](const char *key, const char *from, int output) {
            if (!withSinks)
                return;
            // The key is also the probe's label, which is how RunPass() can return values under
            // the sink's name.
            add(key, "test_sink.dll", QString(key));
            wire(from, output, key, 1);
        };
        // Sources first in desktop order: the levels are in place before the pulse.
        add("maximum", withSinks ? "test_src1.dll" : "in_ticker.dll", withSinks ? "maximum,T,2000" : "0");
        add("randomize", withSinks ? "test_src1.dll" : "in_ticker.dll", withSinks ? "randomize,T,5119" : "60000");
        add("level", withSinks ? "test_src1.dll" : "in_ticker.dll", withSinks ? "level,T,2560" : "700");
        add("pulse", "in_ticker.dll", "0");
        add("split", "proc_fork.dll");
        add("counter", "proc_tally.dll");
        // The table's numbers are a tenth of the levels on the wire: 1=100 turns 10 into 1000 and
        // 2=200 turns 20 into 2000. A 30 has no entry and gives 0.
        add("conversion", "proc_remap.dll", "0,1=100_2=200_");
        add("chart", "proc_graph.dll", "0");
        add("switch", "proc_route.dll");
        add("change", "proc_onchange.dll");
        add("random", "proc_chance.dll");
        add("pattern", "proc_chancepattern.dll");
        add("blackout", "proc_darken.dll");
        add("zoom", "proc_scale.dll");
        wire("pulse", 1, "split", 1);
        wire("split", 1, "counter", 1);
        wire("counter", 1, "conversion", 1);
        wire("conversion", 1, "chart", 1);
        wire("split", 2, "switch", 1);
        // Both outputs are watched, so a flip in either direction reaches ChangeDetect.
        wire("switch", 1, "change", 1);
        wire("switch", 2, "change", 2);
        wire("split", 3, "random", 1);
        wire("split", 4, "pattern", 1);
        wire("randomize", 1, "pattern", 2);
        // Input 12 takes the limit; the 2560 arriving at input 3 therefore leaves output 1 as
        // 2000.
        wire("maximum", 1, "blackout", 12);
        wire("level", 1, "blackout", 3);
        wire("blackout", 1, "zoom", 2);
        sink("chart out", "chart", 1);
        sink("change out", "change", 1);
        // Outputs 2 and 5 are the only ones wired, and the tests rely on Random choosing between
        // just these two.
        sink("random 2", "random", 2);
        sink("random 5", "random", 5);
        sink("pattern 3", "pattern", 3);
        sink("zoomed", "zoom", 1);
        return d;
    }

    // Runs a pass 10 ms after the last one; answers what each sink received.
    std::map<std::string, unsigned> RunPass(TDesktopView &view)
    {
        SetFakeClockMs(clockMs_ += 10);
        // Calls of earlier passes would otherwise appear in this pass's answer.
        ClearProbeCalls();
        view.Pass();
        // If a sink was called more than once in the pass, the last value stays. A sink that was
        // not called has no entry, and reading it with [] then gives 0, the same as a real 0.
        std::map<std::string, unsigned> received;
        for (const ProbeCall &c : ProbeCalls())
            if (c.output == 0 && c.input == 1)
                received[c.label] = c.value;
        return received;
    }

    // Kept across calls and views, so time also goes forward when a second desktop is run after
    // the first.
    int64_t clockMs_ = 100000;
};

} // namespace

TEST_F(ValueProcDesktop, TheHostOffersTheModulesUnderTheirCategories)
{
    struct Case {
        const char *file, *name, *category;
    } cases[] = {
        {"proc_chancepattern.dll", "RandomPattern", "Pulse Response"},
        {"proc_chance.dll", "Random", "Pulse Response"},
        {"proc_tally.dll", "Counter", "Pulse Response"},
        {"proc_route.dll", "Switch", "Pulse Response"},
        {"proc_remap.dll", "Conversion", "Value Processing"},
        {"proc_graph.dll", "Chart", "Value Processing"},
        {"proc_darken.dll", "Blackout", "Value Processing"},
        {"proc_onchange.dll", "ChangeDetect", "Value Processing"},
        {"proc_scale.dll", "Zoom", "Value Processing"},
    };
    for (const Case &c : cases) {
        const TExternal *e = GxRegistry().Find(c.file);
        ASSERT_NE(e, nullptr) << c.file;
        EXPECT_EQ(e->Name, c.name);
        EXPECT_EQ(e->Category, c.category);
        EXPECT_EQ(e->KindLetter, QChar('P')) << c.file;
    }
    QWidget parent;
    TModuleMenus menus(&parent, [](const TExternal &, bool) {});
    menus.Build();
    EXPECT_EQ(Entries(menus.Process, "Pulse Response"), (QStringList{"Counter", "Random", "RandomPattern", "Switch"}));
    EXPECT_EQ(Entries(menus.Process, "Value Processing"),
              (QStringList{"Blackout", "ChangeDetect", "Chart", "Conversion", "Zoom"}));
    // Conversion and Chart have settings: their panels carry the settings icon.
    EXPECT_FALSE(Add("proc_remap.dll")->Face().SettingsIconRect().isEmpty());
    EXPECT_TRUE(Add("proc_tally.dll")->Face().SettingsIconRect().isEmpty());
}

TEST_F(ValueProcDesktop, ADesktopOfTheModulesWorksTogetherPassByPass)
{
    Build(true);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    // The pulse is on in passes 1, 3 and 5.
    std::vector<unsigned> chart, change, pattern, zoomed;
    std::vector<int> randomLit;
    for (int pass = 1; pass <= 6; ++pass) {
        std::map<std::string, unsigned> got = RunPass(*desktop);
        chart.push_back(got["chart out"]);
        change.push_back(got["change out"]);
        pattern.push_back(got["pattern 3"]);
        zoomed.push_back(got["zoomed"]);
        // Checked before the entries are read with [], which would create the missing ones and
        // hide that a sink got nothing.
        ASSERT_EQ(got.count("random 2") + got.count("random 5"), 2u);
        ASSERT_NE(got["random 2"] == kOn, got["random 5"] == kOn) << "exactly one Random output is on";
        randomLit.push_back(got["random 2"] == kOn ? 2 : 5);
    }
    // Counter 10, 10, 20, 20, 30, 30 becomes 1000, 1000, 2000, 2000, 0, 0 through the
    // table; the chart's mean grows by each entering level / 1024.
    EXPECT_EQ(chart, (std::vector<unsigned>{1, 2, 4, 6, 6, 6}));
    EXPECT_EQ(change, (std::vector<unsigned>{kOn, 0, kOn, 0, kOn, 0})) << "every switch flip is one pass of change";
    EXPECT_EQ(pattern, (std::vector<unsigned>{kOn, kOn, 0, 0, kOn, kOn})) << "the one wired output: step 1 lit, step 2 dark";
    // 2000 * 5119 / 5120 is 1999.6, and the fraction is dropped.
    EXPECT_EQ(zoomed, (std::vector<unsigned>(6, 1999))) << "2560 limited to 2000, then zoomed by 5119/5120";
    // Index 0 is pass 1. The pulse is off in passes 2 and 4, so the lit output stays; passes 3 and
    // 5 bring a new pulse and must change it.
    EXPECT_EQ(randomLit[1], randomLit[0]);
    EXPECT_NE(randomLit[2], randomLit[1]) << "a pulse never lights the same output again";
    EXPECT_EQ(randomLit[3], randomLit[2]);
    EXPECT_NE(randomLit[4], randomLit[3]);
}

TEST_F(ValueProcDesktop, StoredDesktopLoadsBackWithItsSettings)
{
    ShowDesktop d = Build(true);
    for (int pass = 0; pass < 3; ++pass)
        RunPass(*desktop);
    // Taken after the passes, so it holds the output Random lit last and not just the settings
    // Build() gave.
    const QString text = DesktopText::DesktopText(*desktop);
    EXPECT_TRUE(text.contains("0,1=100_2=200_")) << "Conversion's table";
    const std::string channel = d.m["random"]->SaveSettings();
    ASSERT_TRUE(channel == "2" || channel == "5") << channel;

    TDesktopView other(nullptr, nullptr);
    DesktopText::LoadDesktopFromText(other, text);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(DesktopText::DesktopText(other), text);
    // The loaded Random starts from its stored output, so the first pulse lights
    // the other one; the loaded Counter starts again from 0.
    std::map<std::string, unsigned> got = RunPass(other);
    EXPECT_EQ(got[channel == "2" ? "random 5" : "random 2"], kOn);
    EXPECT_EQ(got["chart out"], 1u) << "counter 10 -> 1000 entering an empty chart";
}

TEST_F(ValueProcDesktop, TheHeadlessProgramRunsTheDesktop)
{
    Build(false);
    QTemporaryDir home;
    const QString file = home.path() + "/values.gxd";
    DesktopText::SaveDesktopText(*desktop, file);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child at the temporary directory, so it reads the settings written below and not
    // those of the user running the tests.
    env.insert("XDG_CONFIG_HOME", home.path());
    QSettings settings(home.path() + "/Glimmerax/Glimmerax.conf", QSettings::IniFormat);
    settings.setValue("LaunchBeatscan", 0); // no companion programs
    settings.setValue("LaunchDmxBridge", 0);
    // Writes the settings to disk now; the child starts while this object is still alive.
    settings.sync();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env);
    p.start(QString(GX_BIN_DIR) + "/glimmerax", {"--headless", file});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    // Output may come in pieces, so it is collected until the word appears. The loop also ends
    // after 10 seconds without new output or when the program exits.
    while (!out.contains("running") && p.waitForReadyRead(10000))
        out += p.readAll();
    ASSERT_TRUE(out.contains("running")) << out.toStdString();
    // Build(false) adds 14 modules, since the six sinks are left out.
    EXPECT_TRUE(out.contains("values.gxd (14 modules)")) << out.toStdString();
    // Used as a pause: the wait is expected to run out, and the next check wants the program still
    // running.
    p.waitForFinished(500); // some passes
    ASSERT_EQ(p.state(), QProcess::Running) << (out + p.readAll()).toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    out += p.readAll();
    // A process that the signal simply killed would be reported as a crash, so this shows that the
    // program handled SIGTERM and ended by itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains("depends on")) << out.toStdString();
    EXPECT_FALSE(out.contains("EConvertError")) << out.toStdString();
}
