/*
 * Gives benchmarks a throwaway environment and builds the desktops they measure.
 * DiscoverBenchModules fills the registry that HaveModule asks. The builders place modules through
 * add and join them through wire, between BeginUpdate and EndUpdate, and hand the view to the
 * caller. Their wiring is a tree: a module gets at most one wire, at input 1, and OutputsPerPass
 * relies on that shape to come to an end.
 */
#include "bench_support.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "desktop/TConnector.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/TModuleRegistry.h"
#include "shell/TDiscovery.h"
#include "desktop/TDesktopWiring.h"

TBenchEnvironment::TBenchEnvironment()
{
    // mkdtemp replaces the X's in place, so this must be a writable array. If it fails, the
    // constructor throws before anything exists that would need removing.
    char pattern[] = "/tmp/glimmerax-bench-XXXXXX";
    const char *made = mkdtemp(pattern); // mode 0700
    if (!made)
        throw std::runtime_error("cannot make a temporary folder");
    root_ = QString::fromLocal8Bit(made);
    QDir(root_).mkdir("runtime");
    QDir(root_).mkdir("config");
    // mkdir leaves the permissions to the umask, so owner-only access is set explicitly; the XDG
    // rules demand 0700 for the runtime folder.
    QFile::setPermissions(root_ + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(root_ + "/config", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", qPrintable(root_ + "/runtime"), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(root_ + "/config"), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

TBenchEnvironment::~TBenchEnvironment()
{
    QDir(root_).removeRecursively();
}

void DiscoverBenchModules()
{
    // The build tree's bin/ (module/ below it) and this folder (module/ below it).
    TDiscovery(GxRegistry(), QStringLiteral(GX_BIN_DIR)).DiscoverModuleLibraries();
    TDiscovery(GxRegistry(), QStringLiteral(GX_BENCH_DIR)).DiscoverModuleLibraries();
}

bool HaveModule(const QString &key)
{
    return GxRegistry().Find(key) != nullptr;
}

namespace {

// Panels on a grid, so the shown part of the desktop holds a few dozen.
TModule *add(TDesktopView &view, const QString &file)
{
    // The count before adding gives both place and number, 40 to a column: k = 85 lands in column
    // 2, row 5, at (228, 458), and is numbered 86.
    const int k = view.Count();
    return view.AddModule(8 + (k / 40) * 110, 8 + (k % 40) * 90, true, QString::number(k + 1), file);
}

void wire(TDesktopView &view, TModule *from, int output, TModule *to)
{
    // A refused wire would leave a smaller desktop than the one being timed, so it ends the run
    // instead.
    if (!view.Wiring().ConnectLoaded(from, output, to, 1))
        throw std::runtime_error("a benchmark wire was refused");
}

} // namespace

std::unique_ptr<TDesktopView> BuildChain(const QString &source, int modules)
{
    auto view = std::make_unique<TDesktopView>(nullptr, nullptr);
    view->BeginUpdate();
    TModule *last = add(*view, source);
    for (int k = 1; k < modules; ++k) {
        TModule *next = add(*view, bench::Connection);
        wire(*view, last, 1, next);
        last = next;
    }
    view->EndUpdate();
    return view;
}

std::unique_ptr<TDesktopView> BuildSpectrumChain(const QString &source, int modules)
{
    const QString cycle[] = {bench::RunningAverage, bench::Differentiate, bench::Mixer};
    auto view = std::make_unique<TDesktopView>(nullptr, nullptr);
    view->BeginUpdate();
    TModule *last = add(*view, source);
    for (int k = 1; k < modules; ++k) {
        // k starts at 1 because the source counts, hence k - 1: five modules give source,
        // RunningAverage, Differentiate, Mixer, RunningAverage.
        TModule *next = add(*view, cycle[(k - 1) % 3]);
        wire(*view, last, 1, next);
        last = next;
    }
    view->EndUpdate();
    return view;
}

std::unique_ptr<TDesktopView> BuildFanOut(const QString &source, int modules)
{
    auto view = std::make_unique<TDesktopView>(nullptr, nullptr);
    view->BeginUpdate();
    std::deque<std::pair<TModule *, int>> open; // unwired outputs, oldest first
    TModule *root = add(*view, source);
    open.emplace_back(root, 1);
    while (view->Count() < modules && !open.empty()) {
        // The pair is copied, so it outlives the pop_front. Taking from the front and appending at
        // the back is what fills the tree level by level.
        auto [from, output] = open.front();
        open.pop_front();
        // A Split's outputs feed Connections; anything else feeds a Split.
        const bool fromSplit = from->FileName() == bench::Split;
        TModule *m = add(*view, fromSplit ? bench::Connection : bench::Split);
        wire(*view, from, output, m);
        for (int o = 1; o <= m->OutputCount(); ++o)
            open.emplace_back(m, o);
    }
    view->EndUpdate();
    return view;
}

std::unique_ptr<TDesktopView> BuildVisuals(const QString &source, int visuals)
{
    auto view = std::make_unique<TDesktopView>(nullptr, nullptr);
    view->BeginUpdate();
    TModule *feed = add(*view, source);
    TModule *split = add(*view, bench::Split);
    wire(*view, feed, 1, split);
    int output = 1;
    for (int made = 0; made < visuals; ++made) {
        // Tested before a visual is wired, so another Split appears only when a visual still needs
        // it: 7 visuals use one Split, the 8th brings the second.
        if (output == 8) { // the next Split hangs on output 8
            TModule *next = add(*view, bench::Split);
            wire(*view, split, 8, next);
            split = next;
            output = 1;
        }
        wire(*view, split, output++, add(*view, bench::Visuals[made % std::size(bench::Visuals)]));
    }
    view->EndUpdate();
    return view;
}

// Walks every wire from the sources, which have outputs but no inputs. Unwired outputs count too,
// as they are still computed. Visited modules are not remembered: one reached over two wires would
// count twice, and a loop would never finish.
long OutputsPerPass(const TDesktopView &view)
{
    long outputs = 0;
    std::vector<const TModule *> pending;
    for (const TModule *m : view.Modules())
        if (m->InputCount() == 0 && m->OutputCount() > 0)
            pending.push_back(m);
    while (!pending.empty()) {
        const TModule *m = pending.back();
        pending.pop_back();
        for (int o = 1; o <= m->OutputCount(); ++o) {
            ++outputs;
            if (const TModule *t = m->Output(o)->Target())
                pending.push_back(t);
        }
    }
    return outputs;
}

void MakePulseSteady(TDesktopView &view)
{
    for (TModule *m : view.Modules())
        if (m->FileName() == bench::Pulse)
            m->Ops().open(m->Record(), "2000000000"); // about 23 days between pulses
}
