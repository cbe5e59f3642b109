// Cost of Lua script modules in a pass: a chain of 1 or 10 script modules behind
// a Pulse source, with the compiled script kept (the host's way) and with the
// script compiled from disk for every computed output.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "adapters/LuaLibrary.h"
#include "adapters/ModuleAdapters.h"
#include "show/DesktopXmlFile.h"
#include "adapters/TLuaAdapter.h"
#include "bench_support.h"
#include "desktop/TConnector.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/TModuleRegistry.h"
#include "shell/TGlimmeraxSettings.h"
#include "desktop/TDesktopWiring.h"

namespace {

// A script of the usual size: a little arithmetic and a global kept between runs.
const char *kScript = "-- glimmerax=1.0\n-- title=Bench\n-- caption=Folds and counts\n"
                      "-- input1=Level\n-- output1=Level\n"
                      "runs = (runs or 0) + 1\n"
                      "if bridge > 2560 then\n  bridge = 5119 - bridge\nelse\n  bridge = bridge * 2\nend\n"
                      "if channel ~= 1 or connected ~= 1 then bridge = 0 end\n";

// A script that works for its value: ten thousand loop turns (about 40 000
// instructions), where the count hook and the deadline are felt.
const char *kBusyScript = "-- glimmerax=1.0\n-- title=Busy\n-- caption=Sums\n-- input1=Level\n-- output1=Level\n"
                          "local sum = 0\nfor i = 1, 10000 do sum = sum + i % 7 end\n"
                          "bridge = sum % 5120\n";

// Links output 1 of the Pulse module to input 1 of the first script, then each script's output 1
// to the next one's input 1, so a change at the source has to cross the whole chain. The file must
// already be registered through addScript under exactly this name.
std::unique_ptr<TDesktopView> chain(int scripts, const QString &file = "bench.lua")
{
    auto view = std::make_unique<TDesktopView>(nullptr, nullptr);
    TModule *last = view->AddModule(0, 0, true, view->NewModuleId(), bench::Pulse);
    for (int k = 0; k < scripts; ++k) {
        TModule *next = view->AddModule(60 * (k + 1), 0, true, view->NewModuleId(), file);
        view->Wiring().ConnectLoaded(last, 1, next, 1);
        last = next;
    }
    return view;
}

void luaPass(benchmark::State &state, int scripts, bool cache)
{
    // Set before the modules exist, so building the chain and the warm-up pass already run in the
    // mode being measured.
    TLuaAdapter::SetChunkCache(cache);
    auto view = chain(scripts);
    // One pass outside the timed loop keeps first-run work out of the figures; the library may
    // call this function several times with growing iteration counts, each time with a new chain.
    view->Pass();
    for (auto _ : state)
        view->Pass();
    state.counters["scripts"] = scripts;
    // The rate is scripts times iterations divided by CPU time, and kInvert turns it into seconds
    // per script: 10 scripts in a 50 us pass show as 5 us.
    state.counters["per_script"] = benchmark::Counter(
        static_cast<double>(scripts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The chain goes while its own cache mode still holds; only then is the cache switched on
    // again for whatever benchmark follows.
    view.reset();
    TLuaAdapter::SetChunkCache(true);
}

// Leaves the chunk cache setting alone, so it relies on luaPass having switched it back on.
void busyPass(benchmark::State &state)
{
    auto view = chain(1, "busy.lua");
    view->Pass();
    for (auto _ : state)
        view->Pass();
}

bool addScript(const QTemporaryDir &dir, const QString &fileName, const char *text)
{
    QFile script(dir.path() + "/" + fileName);
    if (!script.open(QIODevice::WriteOnly) || script.write(text) < 0)
        return false;
    // Closing flushes the buffered text, so the file is complete on disk before the registry
    // offers it.
    script.close();
    TExternal e;
    e.FileName = fileName;
    e.Path = dir.path() + "/";
    e.Kind = mkLua;
    e.Name = e.FileName;
    GxRegistry().Add(e);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Takes the library's own flags out of argv, so whatever is left over counts as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    TBenchEnvironment environment;
    // QApplication keeps a reference to this count, so it must outlive app; the value 1 shows Qt
    // the program name alone.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TGlimmeraxSettings settings;
    settings.WriteOnDestroy = false;
    SetGxSettings(&settings);
    DiscoverBenchModules();
    RegisterModuleAdapters(&DesktopXml::LoadComponentFile);

    QString why;
    if (!LuaLibrary::Api(&why)) {
        std::fprintf(stderr, "bench_lua: %s\n", qPrintable(why));
        return 1;
    }
    if (!HaveModule(bench::Pulse)) {
        std::fprintf(stderr, "bench_lua: the Pulse module library is missing below %s\n", GX_BIN_DIR);
        return 1;
    }
    // Must last until the benchmarks have run, since the uncached ones read their script from this
    // folder again and again.
    QTemporaryDir dir;
    if (!addScript(dir, "bench.lua", kScript) || !addScript(dir, "busy.lua", kBusyScript))
        return 1;

    for (int scripts : {1, 10})
        for (bool cache : {true, false}) {
            const std::string name =
                "lua/chain/" + std::to_string(scripts) + "/chunk_cache:" + (cache ? "on" : "off");
            // This only queues the run, under a name such as lua/chain/10/chunk_cache:off; nothing
            // is measured until RunSpecifiedBenchmarks.
            benchmark::RegisterBenchmark(name.c_str(), luaPass, scripts, cache)->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("lua/busy", busyPass)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each benchmark has destroyed its view by now, so no module is left when the libraries are
    // unloaded.
    SetGxSettings(nullptr);
    GxRegistry().UnloadAll();
    return 0;
}
