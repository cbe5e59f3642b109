// What a desktop on screen costs the host: a chain of modules fed by a source
// that flips every pass (every port changes every pass), laid out so that every
// panel is on screen, run by the real processing clock for a while. Prints the
// process's CPU time (user + system, every thread) as a share of one core, and
// how many times a second the window was repainted.
//
//   bench_screen [--seconds S] [--modules N] [--interval MS] [--dark] [--width W] [--height H]
//
// Meant for a real X server: bench/screen_cpu.sh starts Xvfb and runs it there
// (QT_QPA_PLATFORM=xcb); without a platform chosen it runs offscreen.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench_support.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/TModuleRegistry.h"
#include "engine/TProcessingClock.h"
#include "gx_theme.h"
#include "shell/TGlimmeraxSettings.h"

namespace {

struct Options {
    double seconds = 10;
    int modules = 200;
    int interval = 10;
    bool dark = false;
    int width = 1900;
    int height = 1000;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: bench_screen [--seconds S] [--modules N] [--interval MS] [--dark] [--width W] "
                         "[--height H]\n");
    std::exit(2);
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int k = 1; k < argc; ++k) {
        const bool hasValue = k + 1 < argc;
        if (!std::strcmp(argv[k], "--seconds") && hasValue)
            o.seconds = std::atof(argv[++k]);
        else if (!std::strcmp(argv[k], "--modules") && hasValue)
            o.modules = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--interval") && hasValue)
            o.interval = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--width") && hasValue)
            o.width = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--height") && hasValue)
            o.height = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--dark"))
            o.dark = true;
        else
            usage();
    }
    if (o.seconds <= 0 || o.modules < 2 || o.interval < 1 || o.width < 200 || o.height < 200)
        usage();
    return o;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the window's repaints: Qt paints a window's widgets on its update request.
class TRepaintCounter : public QObject {
public:
    long Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::UpdateRequest)
            ++Count;
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    // The environment picks offscreen; a platform asked for (xcb under Xvfb) wins.
    const char *asked = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = asked ? asked : "";
    TBenchEnvironment environment;
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TGlimmeraxSettings settings;
    settings.WriteOnDestroy = false;
    settings.Interval = options.interval;
    settings.VisualiseDataFlow = true;
    settings.DisplayValues = 512;
    settings.IntervalGraphics = 1;
    SetGxSettings(&settings);
    gx::theme::Apply(options.dark ? gx::theme::Dark : gx::theme::Classic);

    DiscoverBenchModules();
    if (!HaveModule(bench::Toggle) || !HaveModule(bench::Connection)) {
        std::fprintf(stderr, "bench_screen: needs bench_toggle.dll and proc_link.dll\n");
        return 1;
    }
    std::unique_ptr<TDesktopView> desktop = BuildChain(bench::Toggle, options.modules);
    // Every panel on screen: a grid as wide as the window allows.
    const int columns = std::max(1, (options.width - 16) / 90);
    int k = 0;
    for (TModule *m : desktop->Modules()) {
        m->move(8 + (k % columns) * 90, 8 + (k / columns) * 100);
        ++k;
    }
    desktop->resize(options.width, options.height);
    desktop->show();

    TRepaintCounter repaints;
    desktop->window()->installEventFilter(&repaints);
    TProcessingClock clock([&] { desktop->Pass(); }, [&] { return settings.Interval; });
    using Clock = std::chrono::steady_clock;
    Clock::time_point wallStart;
    double cpuStart = 0;
    long repaintsStart = 0;
    // One second to settle (first paints, glyphs shaped), then the measured time.
    QTimer::singleShot(1000, &app, [&] {
        wallStart = Clock::now();
        cpuStart = cpuSeconds();
        repaintsStart = repaints.Count;
    });
    QTimer::singleShot(static_cast<int>(1000 + options.seconds * 1000), &app, &QCoreApplication::quit);
    clock.Start();
    app.exec();
    const double cpu = cpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    clock.Stop();

    std::printf("%s, %s, %d modules, every port changing every %d ms, %dx%d, %.1f s\n",
                qPrintable(QGuiApplication::platformName()), options.dark ? "dark" : "classic", desktop->Count(),
                options.interval, options.width, options.height, wall);
    std::printf("CPU %.1f %% of one core, %.1f repaints/s\n", 100.0 * cpu / wall,
                static_cast<double>(repaints.Count - repaintsStart) / wall);

    desktop.reset();
    SetGxSettings(nullptr);
    GxRegistry().UnloadAll();
    return 0;
}
