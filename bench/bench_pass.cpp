// Cost of one processing pass over desktops of 10, 100 and 1000 modules, as
// chains and as fan-out trees, with the data-flow display off and on; and over
// chains of spectrum modules (RunningAverage, Differentiate, Mixer), whose
// actions touch all 1024 values.
//
// action/<module>: one call of a module's action on its own, as the pass makes
// it: the 2 KB copy of the arriving block, then the call (Connection, which
// does nothing, shows what the copy and the call cost alone).
//
// Display modes:
//   off       the display is off: blocks and action calls only
//   on        display on, values steady (a Pulse that fired once): the
//             bookkeeping of every port, no repaint needed
//   changing  display on, a source that flips 0/5119 every pass: every port
//             changes and asks for a repaint
//   painted   as changing, and the event loop then paints the shown ports,
//             as it does between two ticks
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "bench_support.h"
#include "desktop/TConnector.h"
#include "desktop/TDesktopView.h"
#include "desktop/TPortFrames.h"
#include "desktop/TModule.h"
#include "engine/TModuleRegistry.h"
#include "shell/TGlimmeraxSettings.h"
#include "desktop/TDesktopSelection.h"

namespace {

enum class Shape { Chain, FanOut, Spectrum };
enum class DisplayMode { Off, On, Changing, Painted };

const char *shapeName(Shape s)
{
    switch (s) {
    case Shape::Chain: return "chain";
    case Shape::FanOut: return "fanout";
    case Shape::Spectrum: return "spectrum";
    }
    return "";
}

const char *displayName(DisplayMode d)
{
    switch (d) {
    case DisplayMode::Off: return "off";
    case DisplayMode::On: return "on";
    case DisplayMode::Changing: return "changing";
    case DisplayMode::Painted: return "painted";
    }
    return "";
}

// Building 1000 panels takes longer than the passes measured, and the library
// calls each benchmark several times: desktops are built once and kept.
using Key = std::tuple<Shape, int, bool>; // shape, modules, toggle source
std::map<Key, std::unique_ptr<TDesktopView>> g_desktops;

TDesktopView &desktop(Shape shape, int modules, bool toggle)
{
    auto &slot = g_desktops[{shape, modules, toggle}];
    if (!slot) {
        const QString &source = toggle ? bench::Toggle : bench::Pulse;
        switch (shape) {
        case Shape::Chain: slot = BuildChain(source, modules); break;
        case Shape::FanOut: slot = BuildFanOut(source, modules); break;
        case Shape::Spectrum: slot = BuildSpectrumChain(source, modules); break;
        }
        slot->resize(1280, 800);
        if (!toggle)
            MakePulseSteady(*slot);
    }
    return *slot;
}

// Whether every library a shape is made of was found.
bool haveShape(Shape shape)
{
    switch (shape) {
    case Shape::Chain: return HaveModule(bench::Connection);
    case Shape::FanOut: return HaveModule(bench::Connection) && HaveModule(bench::Split);
    case Shape::Spectrum:
        return HaveModule(bench::RunningAverage) && HaveModule(bench::Differentiate) && HaveModule(bench::Mixer);
    }
    return false;
}

// With a toggling source the last module's output must flip with every pass.
bool reachesLastModule(TDesktopView &view)
{
    const TOutput *last = view.Modules().back()->Output(1);
    view.Pass();
    const uint16_t a = last->Value();
    view.Pass();
    const uint16_t b = last->Value();
    return a != b && (a == GX_VALUE_MAX || b == GX_VALUE_MAX);
}

// A full repaint of the desktop's visible part: its wires, then the panels.
void wiresBenchmark(benchmark::State &state, Shape shape, int modules)
{
    TDesktopView &view = desktop(shape, modules, false);
    view.show();
    QApplication::processEvents();
    for (auto _ : state)
        view.Canvas()->repaint();
    view.hide();
    QApplication::processEvents();
    state.counters["modules"] = view.Count();
}

void passBenchmark(benchmark::State &state, Shape shape, int modules, DisplayMode display)
{
    const bool toggle = display == DisplayMode::Changing || display == DisplayMode::Painted;
    TDesktopView &view = desktop(shape, modules, toggle);
    GxSettings()->VisualiseDataFlow = display != DisplayMode::Off;
    // Shown, as on screen: a hidden port's repaint request costs nothing.
    view.show();
    view.Selection().ResetAllPortDisplays();
    view.Pass();
    view.Pass();
    QApplication::processEvents();

    for (auto _ : state) {
        view.Pass();
        if (display == DisplayMode::Painted) {
            // Every pass's repaint, as if each came a screen frame apart.
            view.PortFrames().Flush();
            QApplication::processEvents();
        }
    }

    const bool reached = !toggle || reachesLastModule(view);
    view.hide();
    QApplication::processEvents();
    if (!reached) {
        state.SkipWithError("the blocks did not reach the last module");
        return;
    }
    const long outputs = OutputsPerPass(view);
    state.counters["modules"] = view.Count();
    state.counters["outputs"] = static_cast<double>(outputs);
    state.counters["per_output"] = benchmark::Counter(
        static_cast<double>(outputs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct ActionCase {
    const char *name;
    const char *file;
    const char *settings; // opened first when not null
    int input, output;
    const char *inConn;
};

// A spectrum of distinct values in which one position changes every call, so
// that modules which compare with an earlier block see a change.
void actionBenchmark(benchmark::State &state, ActionCase c)
{
    const TExternal *entry = GxRegistry().Find(QString::fromLatin1(c.file));
    TModuleRecord *record = entry->Ops.create(nullptr);
    if (c.settings)
        entry->Ops.open(record, c.settings);
    TValueBlock arriving;
    for (int i = 0; i < GX_BLOCK_SIZE; ++i)
        arriving.Values[i] = static_cast<uint16_t>((i * 5) % (GX_VALUE_MAX + 1));
    uint32_t call = 0;
    for (auto _ : state) {
        arriving.Values[call % GX_BLOCK_SIZE] = static_cast<uint16_t>(call % (GX_VALUE_MAX + 1));
        ++call;
        TValueBlock block = arriving;
        benchmark::DoNotOptimize(entry->Ops.action(record, c.input, c.output, c.inConn, "1|", &block));
        benchmark::DoNotOptimize(block);
    }
    entry->Ops.destroy(record);
}

void registerActionBenchmarks()
{
    const ActionCase cases[] = {
        {"Connection", "proc_link.dll", nullptr, 1, 1, "1|"},
        {"Select", "proc_pick.dll", "100,900", 1, 1, "1|"},
        {"AutoSelect", "proc_autopick.dll", nullptr, 1, 1, "1|1|1|1|1|1|1|1|"},
        {"Differentiate/depth:1", "proc_delta.dll", "1", 1, 1, "1|"},
        {"Differentiate/depth:20", "proc_delta.dll", "20", 1, 1, "1|"},
        {"SelectOutput/zeros", "proc_pickout.dll", "2", 5, 1, ""},
        {"SelectOutput/passes", "proc_pickout.dll", "1", 5, 1, ""},
        {"Mixer/two", "proc_merge.dll", nullptr, 2, 1, "1|1|"},
        {"Mixer/one", "proc_merge.dll", nullptr, 1, 1, "1||"},
        {"SelectInput", "proc_pickin.dll", "1", 5, 1, ""},
        {"RunningAverage", "proc_flip.dll", nullptr, 1, 1, "1|"},
        {"SelectMax", "proc_pickmax.dll", nullptr, 1, 1, "1|"},
        {"Event", "proc_trigger.dll", nullptr, 1, 1, "1|"},
    };
    for (const ActionCase &c : cases) {
        if (!HaveModule(QString::fromLatin1(c.file))) {
            std::fprintf(stderr, "bench_pass: action/%s skipped, %s missing\n", c.name, c.file);
            continue;
        }
        benchmark::RegisterBenchmark((std::string("action/") + c.name).c_str(), actionBenchmark, c)
            ->Unit(benchmark::kNanosecond);
    }
}

// Desktops of visual outputs fed by a source through Splits; data-flow display
// off, so the figures are the visual outputs' own cost.
//   steady    a Pulse that fired once, then zeros: nothing changes, nothing repaints
//   changing  a source that flips 0/5119: every visual output asks for a repaint
//   painted   as changing, and the event loop then paints them
std::map<std::pair<int, bool>, std::unique_ptr<TDesktopView>> g_visualDesktops;

void visualsBenchmark(benchmark::State &state, int visuals, DisplayMode mode)
{
    const bool toggle = mode != DisplayMode::On;
    auto &slot = g_visualDesktops[{visuals, toggle}];
    if (!slot) {
        slot = BuildVisuals(toggle ? bench::Toggle : bench::Pulse, visuals);
        slot->resize(1280, 800);
        if (!toggle)
            MakePulseSteady(*slot);
    }
    TDesktopView &view = *slot;
    GxSettings()->VisualiseDataFlow = false;
    view.show();
    view.Pass();
    view.Pass();
    QApplication::processEvents();
    for (auto _ : state) {
        view.Pass();
        if (mode == DisplayMode::Painted) {
            view.PortFrames().Flush();
            QApplication::processEvents();
        }
    }
    view.hide();
    QApplication::processEvents();
    state.counters["visuals"] = visuals;
    state.counters["per_visual"] = benchmark::Counter(
        static_cast<double>(visuals), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

bool haveVisuals()
{
    for (const QString &file : bench::Visuals)
        if (!HaveModule(file))
            return false;
    return HaveModule(bench::Split) && HaveModule(bench::Pulse) && HaveModule(bench::Toggle);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    TBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TGlimmeraxSettings settings;
    settings.WriteOnDestroy = false;
    settings.IntervalGraphics = 1; // every new value repaints: the costly case
    SetGxSettings(&settings);
    DiscoverBenchModules();

    bool registered = false;
    for (Shape shape : {Shape::Chain, Shape::FanOut, Shape::Spectrum}) {
        if (!haveShape(shape)) {
            std::fprintf(stderr, "bench_pass: %s skipped, module libraries missing\n", shapeName(shape));
            continue;
        }
        for (DisplayMode display : {DisplayMode::Off, DisplayMode::On, DisplayMode::Changing, DisplayMode::Painted}) {
            const bool toggle = display == DisplayMode::Changing || display == DisplayMode::Painted;
            // The spectrum chain is about the modules' own work: the toggling
            // source's port changes would die out in its averages anyway.
            if (shape == Shape::Spectrum && toggle)
                continue;
            if (!HaveModule(toggle ? bench::Toggle : bench::Pulse)) {
                std::fprintf(stderr, "bench_pass: %s/%s skipped, source module missing\n", shapeName(shape),
                             displayName(display));
                continue;
            }
            for (int modules : {10, 100, 1000}) {
                const std::string name = std::string("pass/") + shapeName(shape) + "/" + std::to_string(modules)
                    + "/display:" + displayName(display);
                benchmark::RegisterBenchmark(name.c_str(), passBenchmark, shape, modules, display)
                    ->Unit(benchmark::kMicrosecond);
                registered = true;
            }
        }
    }
    for (Shape shape : {Shape::Chain, Shape::FanOut})
        if (haveShape(shape) && HaveModule(bench::Pulse))
            for (int modules : {100, 1000})
                benchmark::RegisterBenchmark(
                    (std::string("wires/") + shapeName(shape) + "/" + std::to_string(modules)).c_str(),
                    wiresBenchmark, shape, modules)
                    ->Unit(benchmark::kMicrosecond);
    registerActionBenchmarks();
    if (haveVisuals()) {
        const std::pair<DisplayMode, const char *> modes[] = {
            {DisplayMode::On, "steady"}, {DisplayMode::Changing, "changing"}, {DisplayMode::Painted, "painted"}};
        for (const auto &[mode, label] : modes) {
            for (int visuals : {12, 120}) {
                const std::string name = "visuals/" + std::to_string(visuals) + "/" + label;
                benchmark::RegisterBenchmark(name.c_str(), visualsBenchmark, visuals, mode)
                    ->Unit(benchmark::kMicrosecond);
                registered = true;
            }
        }
    } else {
        std::fprintf(stderr, "bench_pass: visuals skipped, module libraries missing\n");
    }
    if (!registered) {
        std::fprintf(stderr, "bench_pass: no module libraries found below %s\n", GX_BIN_DIR);
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_desktops.clear(); // modules go before their libraries
    g_visualDesktops.clear();
    SetGxSettings(nullptr);
    GxRegistry().UnloadAll();
    return 0;
}
