// Spread of the tick periods of the real processing clock: runs the clock on a
// Qt event loop, records when each tick starts and prints median, p99 and max.
//
//   bench_clock [--seconds S] [--short] [--interval MS] [--chain N] [--display-off]
//               [--changing] [--graphics MS] [--baseline]
//
// --short runs 2 s instead of 10 s. --chain N runs a pass over a chain of N
// modules (Pulse -> Connections) in every tick, as a loaded show would, with the
// data-flow display on unless --display-off; --changing feeds that chain from a
// source that flips every pass, so every port repaints; --graphics sets the
// graphics interval (default 1: every value is shown). --baseline times a bare
// thread that sleeps the interval in a loop instead of the clock: the wake-up
// jitter of the machine itself, to judge the clock's figures by.
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "desktop/TDesktopView.h"
#include "engine/TModuleRegistry.h"
#include "engine/TProcessingClock.h"
#include "shell/TGlimmeraxSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    double seconds = 10;
    int interval = 10;
    int chain = 0;
    bool display = true;
    bool baseline = false;
    bool changing = false;
    int graphics = 1;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: bench_clock [--seconds S] [--short] [--interval MS] [--chain N] [--display-off]\n"
                 "                   [--changing] [--graphics MS] [--baseline]\n");
    std::exit(2);
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int k = 1; k < argc; ++k) {
        const bool hasValue = k + 1 < argc;
        if (!std::strcmp(argv[k], "--short"))
            o.seconds = 2;
        else if (!std::strcmp(argv[k], "--seconds") && hasValue)
            o.seconds = std::atof(argv[++k]);
        else if (!std::strcmp(argv[k], "--interval") && hasValue)
            o.interval = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--chain") && hasValue)
            o.chain = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--display-off"))
            o.display = false;
        else if (!std::strcmp(argv[k], "--changing"))
            o.changing = true;
        else if (!std::strcmp(argv[k], "--graphics") && hasValue)
            o.graphics = std::atoi(argv[++k]);
        else if (!std::strcmp(argv[k], "--baseline"))
            o.baseline = true;
        else
            usage();
    }
    if (o.seconds <= 0 || o.interval < 1 || o.chain < 0 || o.graphics < 1)
        usage();
    return o;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double> &sorted, double p)
{
    const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    TBenchEnvironment environment;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TGlimmeraxSettings settings;
    settings.WriteOnDestroy = false;
    settings.Interval = options.interval;
    settings.VisualiseDataFlow = options.display;
    settings.IntervalGraphics = options.graphics;
    SetGxSettings(&settings);

    std::unique_ptr<TDesktopView> desktop;
    if (options.chain > 0) {
        DiscoverBenchModules();
        const QString &source = options.changing ? bench::Toggle : bench::Pulse;
        if (!HaveModule(source) || !HaveModule(bench::Connection)) {
            std::fprintf(stderr, "bench_clock: --chain needs %s and proc_link.dll\n", qPrintable(source));
            return 1;
        }
        desktop = BuildChain(source, options.chain);
        desktop->resize(1280, 800);
        desktop->show();
    }

    std::vector<Clock::time_point> starts;
    std::vector<double> work; // milliseconds each tick ran
    const size_t expected = static_cast<size_t>(options.seconds * 1000 / options.interval) + 16;
    starts.reserve(expected);
    work.reserve(expected);

    if (options.baseline) {
        // The same sleep the clock thread makes, without the hand-over.
        const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
        std::thread sleeper([&] {
            while (Clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(options.interval));
                starts.push_back(Clock::now());
                work.push_back(0);
            }
        });
        sleeper.join();
    } else {
        TProcessingClock clock(
            [&] {
                const Clock::time_point t = Clock::now();
                starts.push_back(t);
                if (desktop)
                    desktop->Pass();
                work.push_back(ms(Clock::now() - t));
            },
            [&] { return settings.Interval; });
        QTimer::singleShot(static_cast<int>(options.seconds * 1000), &app, &QCoreApplication::quit);
        clock.Start();
        app.exec();
        clock.Stop();
    }

    if (starts.size() < 3) {
        std::fprintf(stderr, "bench_clock: only %zu ticks ran\n", starts.size());
        return 1;
    }
    std::vector<double> periods;
    for (size_t k = 1; k < starts.size(); ++k)
        periods.push_back(ms(starts[k] - starts[k - 1]));
    std::sort(periods.begin(), periods.end());
    std::sort(work.begin(), work.end());
    const double median = percentile(periods, 50);
    const double p99 = percentile(periods, 99);

    std::printf("%s: interval %d ms, %.1f s, %zu ticks, %zu periods",
                options.baseline ? "baseline (a thread sleeping the interval)" : "processing clock", options.interval,
                options.seconds, starts.size(), periods.size());
    if (options.chain > 0 && !options.baseline)
        std::printf(",\n  a pass over a chain of %d modules per tick, data-flow display %s%s, graphics interval %d ms",
                    options.chain, options.display ? "on" : "off",
                    options.changing ? " (every port changes every pass)" : "", options.graphics);
    std::printf("\n");
    std::printf("period  min %.3f  median %.3f  p99 %.3f  max %.3f ms\n", periods.front(), median, p99,
                periods.back());
    if (!options.baseline)
        std::printf("tick    median %.3f  p99 %.3f  max %.3f ms\n", percentile(work, 50),
                    percentile(work, 99), work.back());
    const auto late = std::count_if(periods.begin(), periods.end(), [&](double p) { return p > median + 1.0; });
    std::printf("p99 - median = %.3f ms: %s; %.1f %% of periods more than 1 ms above the median\n",
                p99 - median, p99 - median <= 1.0 ? "within 1 ms" : "NOT within 1 ms",
                100.0 * static_cast<double>(late) / static_cast<double>(periods.size()));

    desktop.reset();
    SetGxSettings(nullptr);
    GxRegistry().UnloadAll();
    return 0;
}
