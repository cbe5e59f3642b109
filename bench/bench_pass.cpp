// Cost of one processing pass over desktops of 10, 100 and 1000 modules, as
// chains and as fan-out trees, with the data-flow display off and on.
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
#include "engine/TConnector.h"
#include "engine/TDesktopView.h"
#include "engine/TModule.h"
#include "engine/TModuleRegistry.h"
#include "shell/TGlimmeraxSettings.h"

namespace {

enum class Shape { Chain, FanOut };
enum class DisplayMode { Off, On, Changing, Painted };

const char *shapeName(Shape s)
{
    return s == Shape::Chain ? "chain" : "fanout";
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
        slot = shape == Shape::Chain ? BuildChain(source, modules) : BuildFanOut(source, modules);
        slot->resize(1280, 800);
        if (!toggle)
            MakePulseSteady(*slot);
    }
    return *slot;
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

void passBenchmark(benchmark::State &state, Shape shape, int modules, DisplayMode display)
{
    const bool toggle = display == DisplayMode::Changing || display == DisplayMode::Painted;
    TDesktopView &view = desktop(shape, modules, toggle);
    GxSettings()->VisualiseDataFlow = display != DisplayMode::Off;
    // Shown, as on screen: a hidden port's repaint request costs nothing.
    view.show();
    view.ResetAllPortDisplays();
    view.Pass();
    view.Pass();
    QApplication::processEvents();

    for (auto _ : state) {
        view.Pass();
        if (display == DisplayMode::Painted)
            QApplication::processEvents();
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
        if (mode == DisplayMode::Painted)
            QApplication::processEvents();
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
    for (Shape shape : {Shape::Chain, Shape::FanOut}) {
        if (!HaveModule(bench::Connection) || (shape == Shape::FanOut && !HaveModule(bench::Split))) {
            std::fprintf(stderr, "bench_pass: %s skipped, module libraries missing\n", shapeName(shape));
            continue;
        }
        for (DisplayMode display : {DisplayMode::Off, DisplayMode::On, DisplayMode::Changing, DisplayMode::Painted}) {
            const bool toggle = display == DisplayMode::Changing || display == DisplayMode::Painted;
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
