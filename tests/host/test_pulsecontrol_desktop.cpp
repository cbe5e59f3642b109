// The Pulse Control libraries in the real host: discovered under their
// category, wired into one desktop whose passes run on a fixed clock, opened in
// a details window, and kept by the desktop file.
#include "host_fixture.h"

#include <QGroupBox>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <map>

#include "engine/TModuleRegistry.h"
#include "engine/TProcessingClock.h"
#include "shell/TModuleMenus.h"
#include "shell/TformDetails.h"
#include "shell/TformGlimmerax.h"
#include "show/DesktopTextFile.h"
#include "desktop/TDesktopWiring.h"

namespace {

// Checks the Pulse Control modules at three levels: as registry and menu entries, as running
// chains, and as saved settings. The chain test places modules with Place, wires outputs to
// inputs, then advances the fake clock and ticks the session by hand, reading what the sinks
// received from the probe list. Setting the clock, clearing the list and then ticking, in that
// order, ties a recorded call to one known time. The settings test opens one details window, then
// sends the desktop through its text form into a second view.
constexpr int64_t kStart = 100000; // fake clock at the first pass

// Library file name to the name the host must show for it. The map is ordered by file name, so its
// values come out in no useful order for comparing with the menu.
const std::map<QString, QString> kPulseControl = {
    {"proc_demand.dll", "Require"},   {"proc_maxtime.dll", "TimeLimit"},   {"proc_tempotick.dll", "BPMPulse"},
    {"proc_stretch.dll", "Extend"},   {"proc_ticktempo.dll", "PulseBPM"},  {"proc_hold.dll", "Keep"},
    {"proc_evenbeat.dll", "BeatStabilize"}, {"proc_onbeat.dll", "Beat"}, {"proc_versus.dll", "Comparator"},
};

using Times = std::vector<int64_t>;

// Every 10 ms from first to last, both included.
Times Every10(int64_t first, int64_t last)
{
    Times t;
    for (int64_t ms = first; ms <= last; ms += 10)
        t.push_back(ms);
    return t;
}

class PulseControlDesktop : public HostTest {
protected:
    // A null settings string leaves the module unopened, while an empty one still calls open with
    // empty text. That is why "" is passed for modules without settings and nothing at all for
    // Split.
    TModule *Place(TDesktopView *d, const QString &fileName, const QString &settings = QString())
    {
        // Count is read before the module is added, so the offsets run 10, 130, 250 and no two
        // modules of a test share a place.
        TModule *m = d->AddModule(10, 10 + 120 * d->Count(), true, d->NewModuleId(), fileName);
        if (!settings.isNull())
            m->Ops().open(m->Record(), settings.toUtf8().constData());
        return m;
    }
};

} // namespace

TEST_F(PulseControlDesktop, HostOffersTheNineUnderPulseControl)
{
    for (const auto &[file, name] : kPulseControl) {
        const TExternal *e = GxRegistry().Find(file);
        ASSERT_NE(e, nullptr) << file.toStdString();
        EXPECT_EQ(e->Name, name);
        EXPECT_EQ(e->Category, "Pulse Control");
        EXPECT_EQ(e->KindLetter, QChar('P')) << "under the Process menu";
    }
    QWidget parent;
    TModuleMenus menus(&parent, [](const TExternal &, bool) {});
    menus.Build();
    QMenu *category = nullptr;
    // Plain actions have no submenu, so the pointer is tested before the title is read.
    for (const QAction *a : menus.Process->actions())
        if (a->menu() && a->menu()->title() == "Pulse Control")
            category = a->menu();
    ASSERT_NE(category, nullptr);
    QStringList offered, expected;
    for (const QAction *a : category->actions())
        offered << a->text();
    for (const auto &entry : kPulseControl)
        expected << entry.second;
    // Both lists are sorted because only the set of names matters. Comparing them whole also
    // catches an extra or doubled entry, which the registry loop above cannot see.
    offered.sort();
    expected.sort();
    EXPECT_EQ(offered, expected);
}

TEST_F(PulseControlDesktop, ChainsOfPulseModulesWorkTogetherInThePass)
{
    // Set before the window and its modules exist, so that they start at the same instant as the
    // first pass, t = 0.
    SetFakeClockMs(kStart);
    TformGlimmerax window(TestAppDir());
    window.Session().Clock().SetPaused(true); // ticks by hand only
    TDesktopView *d = window.Desktop();

    // Tempo chain: 120 BPM -> BPMPulse -> Keep 100 ms -> Split -> PulseBPM ->
    // Comparator (window 110 to 130 BPM); Split also feeds BeatStabilize.
    TModule *minimum = Place(d, "test_src1.dll", "min,T,1100");
    TModule *maximum = Place(d, "test_src1.dll", "max,T,1300");
    TModule *tempo = Place(d, "test_src1.dll", "tempo,T,1200");
    TModule *bpmPulse = Place(d, "proc_tempotick.dll", "1");
    TModule *keep = Place(d, "proc_hold.dll", "100");
    TModule *split = Place(d, "proc_fork.dll");
    TModule *pulseBpm = Place(d, "proc_ticktempo.dll", "");
    TModule *comparator = Place(d, "proc_versus.dll", "");
    TModule *stabilize = Place(d, "proc_evenbeat.dll", "");
    TModule *inWindow = Place(d, "test_sink.dll", "inwindow");
    TModule *kept = Place(d, "test_sink.dll", "kept");
    TModule *steady = Place(d, "test_sink.dll", "steady");
    // Arguments are source, output, target, input. The pin numbers carry meaning further down: the
    // Comparator takes its lower limit on input 1, the upper on 2 and the tested value on 3.
    ASSERT_TRUE(d->Wiring().ConnectLoaded(tempo, 1, bpmPulse, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(bpmPulse, 1, keep, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(keep, 1, split, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(split, 1, pulseBpm, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(split, 2, kept, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(split, 3, stabilize, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(stabilize, 1, steady, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(pulseBpm, 1, comparator, 3));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(minimum, 1, comparator, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(maximum, 1, comparator, 2));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(comparator, 1, inWindow, 1));

    // Spectrum chain: band 11 at 3000 -> Beat -> Require 50 -> TimeLimit 100 -> Extend 50.
    TModule *spectrum = Place(d, "test_src1.dll", "spectrum,T,3000");
    TModule *beat = Place(d, "proc_onbeat.dll", "2802");
    TModule *require = Place(d, "proc_demand.dll", "50");
    TModule *limit = Place(d, "proc_maxtime.dll", "100");
    TModule *extend = Place(d, "proc_stretch.dll", "50");
    TModule *stretched = Place(d, "test_sink.dll", "stretched");
    TModule *level = Place(d, "test_sink.dll", "level");
    ASSERT_TRUE(d->Wiring().ConnectLoaded(spectrum, 1, beat, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(beat, 1, require, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(beat, 2, level, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(require, 1, limit, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(limit, 1, extend, 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(extend, 1, stretched, 1));

    ASSERT_NE(stabilize->Record()->Services, nullptr);
    EXPECT_EQ(stabilize->Record()->Services->Present, 1) << "the host fills the services record";

    std::map<std::string, Times> on;
    std::map<std::string, int> calls;
    for (int64_t t = 0; t <= 1600; t += 10) {
        SetFakeClockMs(kStart + t);
        // Without this the list would still hold earlier passes, and their calls would be counted
        // again under the present t.
        ClearProbeCalls();
        window.Session().Tick();
        for (const ProbeCall &c : ProbeCalls()) {
            if (c.output != 0)
                continue; // the sources' own calls
            ++calls[c.label];
            // Pulse sinks may see only full value or zero; anything between fails at once with its
            // time. "level" is the exception, since it carries the band's value and must read 3000
            // in each pass.
            if (c.value == GX_VALUE_MAX)
                on[c.label].push_back(t);
            else if (c.label != "level")
                EXPECT_EQ(c.value, 0u) << c.label << " at " << t;
            else
                EXPECT_EQ(c.value, 3000u) << "Beat's second output carries band 11";
        }
    }
    // 0 to 1600 in steps of 10 makes 161 passes. A sink that was never reached would read 0 here,
    // so a broken wire cannot pass as silence.
    for (const char *sink : {"inwindow", "kept", "steady", "stretched", "level"})
        EXPECT_EQ(calls[sink], 161) << sink << ": one block per pass";
    // BPMPulse fires at the first pass more than 500 ms after the last.
    Times keptOn = Every10(510, 600);
    // At 120 BPM a beat is due after 60000 / 120 = 500 ms, but a pass at exactly 500 is not yet
    // more than that, so beats fall at 510, 1020 and 1530. Keep holds each for ten passes, 510 to
    // 600 for the first; the third is cut to eight by the end of the run.
    for (const Times &more : {Every10(1020, 1110), Every10(1530, 1600)})
        keptOn.insert(keptOn.end(), more.begin(), more.end());
    EXPECT_EQ(on["kept"], keptOn) << "every beat kept for 100 ms";
    // One beat gives no interval, so nothing shows before the second at 1020. Then 60000 / 510 is
    // about 117.6 BPM, between the limits of 110 and 130.
    EXPECT_EQ(on["inwindow"], Every10(1020, 1600)) << "two beats 510 ms apart read 117.6 BPM, inside the window";
    // The 100 ms long kept pulses come out one pass long. The beat at 510 is absent, as no period
    // is known yet.
    EXPECT_EQ(on["steady"], (Times{1020, 1530})) << "regenerated at the beats' period";
    EXPECT_EQ(on["stretched"], Every10(60, 220)) << "Require waits 50 ms, TimeLimit allows 100, Extend adds 50";
}

TEST_F(PulseControlDesktop, SettingsOpenInADetailsWindowAndSurviveTheDesktopFile)
{
    TformGlimmerax window(TestAppDir());
    TDesktopView *d = window.Desktop();
    // The order matters: the loop at the end matches the reloaded modules to this table by index.
    const std::pair<QString, QString> placed[] = {
        {"proc_demand.dll", "120"},  {"proc_maxtime.dll", "45000"}, {"proc_tempotick.dll", ""},
        {"proc_stretch.dll", "300"}, {"proc_hold.dll", "70"},       {"proc_onbeat.dll", "1500"},
        {"proc_ticktempo.dll", ""},  {"proc_evenbeat.dll", ""},     {"proc_versus.dll", ""},
    };
    for (const auto &[file, settings] : placed)
        Place(d, file, settings);

    // TimeLimit's settings in the host's details window, caption as the module has it.
    TModule *limit = d->FindByFileName("proc_maxtime.dll");
    // Stops here when there is no icon, because the click below aims at the centre of this
    // rectangle.
    ASSERT_FALSE(limit->Face().SettingsIconRect().isEmpty());
    EXPECT_TRUE(d->FindByFileName("proc_versus.dll")->Face().SettingsIconRect().isEmpty()) << "no settings, no icon";
    QTest::mouseRelease(limit, Qt::LeftButton, {}, limit->Face().SettingsIconRect().center());
    ASSERT_EQ(window.Details().Windows().size(), 1u);
    auto *box = window.Details().Windows()[0]->Client()->findChild<QGroupBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Keep Settings");
    window.Details().CloseAll();

    const QString text = DesktopText::DesktopText(*d);
    // A view of its own, so that whatever it holds can only have come from the text.
    TDesktopView other(nullptr, nullptr);
    DesktopText::LoadDesktopFromText(other, text);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    // Guards the index into placed in the loop below.
    ASSERT_EQ(other.Count(), 9);
    EXPECT_EQ(DesktopText::DesktopText(other), text);
    // Equal texts alone would not notice a setting missing from both, so each line is also held
    // against the table. TimeLimit must end in "||45000"; a module without settings ends in the
    // bare "||".
    for (int i = 0; i < other.Count(); ++i) {
        const QString line = DesktopText::ModuleLine(*other.Modules()[static_cast<size_t>(i)], false);
        EXPECT_TRUE(line.startsWith(placed[i].first)) << line.toStdString();
        EXPECT_TRUE(line.endsWith("||" + placed[i].second)) << line.toStdString();
    }
}
