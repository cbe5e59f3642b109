// The spectrum processing and flow modules, Fade and Event in the real host:
// discovered under their categories, wired into small desktops, run pass by pass,
// and stored in and loaded from a desktop file.
#include "host_fixture.h"

#include <QMenu>
#include <QTemporaryDir>

#include "desktop/TConnector.h"
#include "engine/TModuleRegistry.h"
#include "shell/TModuleMenus.h"
#include "show/DesktopTextFile.h"
#include "desktop/TDesktopWiring.h"

namespace {

QStringList Captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->menu() ? a->menu()->title() : a->text());
    return out;
}

QMenu *Submenu(const QMenu *menu, const QString &title)
{
    for (const QAction *a : menu->actions())
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    return nullptr;
}

// Values the sink labelled `label` received in its calls, in order.
std::vector<unsigned> Received(const std::string &label)
{
    std::vector<unsigned> values;
    for (const ProbeCall &c : ProbeCalls())
        if (c.label == label && c.output == 0)
            values.push_back(c.value);
    return values;
}

} // namespace

class SpectrumFlowDesktop : public HostTest {
protected:
    void Wire(TModule *from, int output, TModule *to, int input)
    {
        ASSERT_TRUE(desktop->Wiring().ConnectLoaded(from, output, to, input))
            << from->Title().toStdString() << " " << output << " -> " << to->Title().toStdString() << " " << input;
    }
    // Sets what a probe source sends from the next pass on.
    static void Send(TModule *probe, const char *settings) { probe->Ops().open(probe->Record(), settings); }
};

TEST_F(SpectrumFlowDesktop, DiscoveredUnderTheirCategories)
{
    struct Case {
        const char *file, *name, *category;
    } cases[] = {
        {"proc_pick.dll", "Select", "Spectrum Processing"},
        {"proc_delta.dll", "Differentiate", "Spectrum Processing"},
        {"proc_merge.dll", "Mixer", "Spectrum Processing"},
        {"proc_flip.dll", "RunningAverage", "Spectrum Processing"},
        {"proc_pickmax.dll", "SelectMax", "Spectrum Processing"},
        {"proc_autopick.dll", "AutoSelect", "Spectrum Flow"},
        {"proc_pickout.dll", "SelectOutput", "Spectrum Flow"},
        {"proc_pickin.dll", "SelectInput", "Spectrum Flow"},
        {"proc_blend.dll", "Fade", "Miscellaneous"},
        {"proc_trigger.dll", "Event", "Miscellaneous"},
    };
    for (const Case &c : cases) {
        const TExternal *e = GxRegistry().Find(c.file);
        ASSERT_NE(e, nullptr) << c.file;
        EXPECT_EQ(e->Kind, mkPlugin) << c.file;
        EXPECT_EQ(e->KindLetter, QChar('P')) << c.file;
        EXPECT_EQ(e->Name, c.name) << c.file;
        EXPECT_EQ(e->Category, c.category) << c.file;
    }
    QWidget parent;
    TModuleMenus menus(&parent, [](const TExternal &, bool) {});
    menus.Build();
    QMenu *processing = Submenu(menus.Process, "Spectrum Processing");
    QMenu *flow = Submenu(menus.Process, "Spectrum Flow");
    QMenu *misc = Submenu(menus.Process, "Miscellaneous");
    ASSERT_NE(processing, nullptr);
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(Captions(processing), (QStringList{"Differentiate", "Mixer", "RunningAverage", "Select", "SelectMax"}));
    EXPECT_EQ(Captions(flow), (QStringList{"AutoSelect", "SelectInput", "SelectOutput"}));
    EXPECT_TRUE(Captions(misc).contains("Event"));
    EXPECT_TRUE(Captions(misc).contains("Fade"));
    EXPECT_EQ(Submenu(menus.Input, "Spectrum Flow"), nullptr);
}

// Two pulses choose the selection of a SelectOutput and a SelectInput at once;
// SelectOutput's 32 outputs feed SelectInput, whose output meets a second
// source in a Mixer. Only the spectrum of the selected route reaches the sink.
TEST_F(SpectrumFlowDesktop, RoutingModulesCarryTheSelectedSpectrumThroughThePass)
{
    TModule *pulse1 = Add("test_src1.dll", "pulse1,T,0");
    TModule *pulse2 = Add("test_src1.dll", "pulse2,T,5119");
    TModule *spectrum = Add("test_src1.dll", "spectrum,T,300");
    TModule *other = Add("test_src1.dll", "other,T,100");
    TModule *split1 = Add("proc_fork.dll");
    TModule *split2 = Add("proc_fork.dll");
    TModule *selectOutput = Add("proc_pickout.dll");
    TModule *selectInput = Add("proc_pickin.dll");
    TModule *mixer = Add("proc_merge.dll");
    TModule *sink = Add("test_sink.dll", "sink");
    TModule *zeros = Add("test_sink.dll", "zeros");

    Wire(pulse1, 1, split1, 1);
    Wire(pulse2, 1, split2, 1);
    Wire(split1, 1, selectOutput, 1);
    Wire(split1, 2, selectInput, 1);
    Wire(split2, 1, selectOutput, 2);
    Wire(split2, 2, selectInput, 2);
    Wire(spectrum, 1, selectOutput, 5 + 2); // spectrum 3
    // Spectrum 3 of selection 1 and 2 into SelectInput's spectrum 3 of the same selection.
    Wire(selectOutput, 3, selectInput, 4 + 3);
    Wire(selectOutput, 8 + 3, selectInput, 4 + 8 + 3);
    Wire(selectOutput, 16 + 3, zeros, 1);
    Wire(selectInput, 3, mixer, 1);
    Wire(other, 1, mixer, 2);
    Wire(mixer, 1, sink, 1);

    desktop->Pass();
    // Selection 2: spectrum 3 goes out on output 11 and through SelectInput's
    // input 15 to output 3; selection 3's output 19 carries zeros.
    EXPECT_EQ(Received("sink"), std::vector<unsigned>{200}) << "(300 + 100) / 2";
    EXPECT_EQ(Received("zeros"), std::vector<unsigned>{0});

    // Pulse 1 takes over: selection 1, whose output 3 carries the spectrum now.
    Send(pulse1, "pulse1,T,5119");
    Send(pulse2, "pulse2,T,0");
    Send(spectrum, "spectrum,T,1000");
    ClearProbeCalls();
    desktop->Pass();
    EXPECT_EQ(Received("sink"), std::vector<unsigned>{550}) << "(1000 + 100) / 2, sent once";
    EXPECT_EQ(Received("zeros"), std::vector<unsigned>{0});

    // With both pulses off the selection stays where the last one put it.
    Send(pulse1, "pulse1,T,0");
    Send(other, "other,T,2000");
    ClearProbeCalls();
    desktop->Pass();
    EXPECT_EQ(Received("sink"), std::vector<unsigned>{1500}) << "(1000 + 2000) / 2";
}

// A chain of processing modules: Select, RunningAverage, Differentiate,
// SelectMax and Event, one pass at a time.
TEST_F(SpectrumFlowDesktop, ProcessingChainRunsPassByPass)
{
    TModule *source = Add("test_src1.dll", "source,T,5119");
    TModule *select = Add("proc_pick.dll", "1,1024");
    TModule *average = Add("proc_flip.dll");
    TModule *delta = Add("proc_delta.dll", "1");
    TModule *max = Add("proc_pickmax.dll");
    TModule *event = Add("proc_trigger.dll");
    TModule *sink = Add("test_sink.dll", "sink");
    Wire(source, 1, select, 1);
    Wire(select, 1, average, 1);
    Wire(average, 1, delta, 1);
    Wire(delta, 1, max, 1);
    Wire(max, 1, event, 1);
    Wire(event, 1, sink, 1);
    // The average climbs 51, 101, 151, 200, 249: rises 51, 50, 50, 49, 49. Event
    // lets a value through only when it differs from the one before.
    for (int pass = 0; pass < 5; ++pass)
        desktop->Pass();
    EXPECT_EQ(Received("sink"), (std::vector<unsigned>{51, 50, 49}));
}

TEST_F(SpectrumFlowDesktop, FadeRampsOnTheClockInsideAPass)
{
    SetFakeClockMs(500000);
    TModule *pulse = Add("test_src1.dll", "pulse,T,0");
    TModule *fade = Add("proc_blend.dll", "1000");
    TModule *sink = Add("test_sink.dll", "sink");
    Wire(pulse, 1, fade, 1);
    Wire(fade, 1, sink, 1);
    desktop->Pass();
    Send(pulse, "pulse,T,5119");
    SetFakeClockMs(500100);
    desktop->Pass();
    Send(pulse, "pulse,T,0");
    for (int64_t t = 500200; t <= 501200; t += 100) {
        SetFakeClockMs(t);
        desktop->Pass();
    }
    EXPECT_EQ(Received("sink"),
              (std::vector<unsigned>{0, 512, 1024, 1536, 2048, 2560, 3072, 3584, 4096, 4608, 5119, 5119, 5119}));
}

TEST_F(SpectrumFlowDesktop, SettingsTravelThroughADesktopFile)
{
    Add("proc_pick.dll", "300,900");
    Add("proc_autopick.dll", "2,40");
    Add("proc_delta.dll", "5");
    Add("proc_pickout.dll", "3");
    Add("proc_pickin.dll", "4");
    Add("proc_blend.dll", "2500");
    Add("proc_merge.dll");
    Add("proc_flip.dll");
    Add("proc_pickmax.dll");
    Add("proc_trigger.dll");
    ASSERT_TRUE(desktop->Wiring().ConnectLoaded(desktop->Modules()[3], 9, desktop->Modules()[4], 5));
    QTemporaryDir dir;
    const QString path = dir.path() + "/spectra.gxd";
    DesktopText::SaveDesktopText(*desktop, path);

    TDesktopView loaded(nullptr, nullptr);
    DesktopText::LoadDesktopText(loaded, path);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    ASSERT_EQ(loaded.Count(), 10);
    const char *expected[] = {"300,900", "2,40", "5", "3", "4", "2500", "", "", "", ""};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(loaded.Modules()[static_cast<size_t>(k)]->SaveSettings(), expected[k])
            << loaded.Modules()[static_cast<size_t>(k)]->FileName().toStdString();
    EXPECT_EQ(loaded.Modules()[3]->Output(9)->Target(), loaded.Modules()[4]);
    EXPECT_EQ(loaded.Modules()[3]->Output(9)->TargetInput(), 5);
    EXPECT_EQ(DesktopText::DesktopText(loaded), DesktopText::DesktopText(*desktop));
}
