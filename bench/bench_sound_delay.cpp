// Sound-to-value delay: how long after a click is played does Audio's output
// change? The file device plays a loop of a little over a second that is
// silent but for a click (a 2 ms full-scale burst) at 0.25 s; the program
// calls Audio's action for output 1 either every 10 ms, as the processing clock
// does, or every 0.25 ms (the delay of the capture path alone), and notes when
// the spectrum turns from all zeros to something. The loop is 3.7 ms longer
// than a second, so each click falls at another moment between two passes.
//
// The file's first frame is due at the moment the recording starts, somewhere
// inside `open`; click k is therefore played between (before open) + 0.25 s +
// k loops and (after open) + 0.25 s + k loops. Delays are measured from the
// later bound, and the width of that bracket is printed: it is the uncertainty.
//   bench_sound_delay [--clicks N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gx_audio.h"
#include "module_harness.h"
#include "sound_files.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kClickAt = 0.25; // seconds into the loop
constexpr long kClickFrames = 88; // 2 ms
constexpr long kLoopFrames = 44100 + 163;
constexpr double kLoopSeconds = kLoopFrames / 44100.0;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

bool Hears(gxtest::ModuleInstance &m)
{
    TValueBlock block = gxtest::Block(0);
    if (!m.action(0, 1, block, "", "1|1|"))
        return false;
    return std::any_of(std::begin(block.Values), std::end(block.Values), [](uint16_t v) { return v != 0; });
}

struct TRun {
    std::vector<double> delays; // ms after the click was played
    double bracket = 0;         // ms: uncertainty of the play time
};

TRun Measure(gxtest::ModuleLibrary &lib, const std::string &settings, double passMs, int clicks)
{
    gxtest::ModuleInstance m(lib);
    TRun run;
    const Clock::time_point before = Clock::now();
    m.open(settings);
    const Clock::time_point after = Clock::now();
    run.bracket = Ms(after - before);
    const auto pass = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(passMs));
    bool heard = false;
    Clock::time_point next = after;
    while (static_cast<int>(run.delays.size()) < clicks) {
        next += pass;
        std::this_thread::sleep_until(next);
        const Clock::time_point now = Clock::now();
        const bool hears = Hears(m);
        if (hears && !heard) {
            // The click of the loop that is playing now.
            const double sinceStart = std::chrono::duration<double>(now - after).count();
            const double played = std::floor((sinceStart - kClickAt) / kLoopSeconds) * kLoopSeconds + kClickAt;
            run.delays.push_back((sinceStart - played) * 1000.0);
        }
        heard = hears;
        if (now - after > std::chrono::seconds(2 * clicks + 5))
            break;
    }
    return run;
}

void Report(const char *what, const TRun &run)
{
    std::vector<double> d = run.delays;
    if (d.empty()) {
        std::printf("%-44s no click heard\n", what);
        return;
    }
    std::sort(d.begin(), d.end());
    auto at = [&](double q) { return d[std::min(d.size() - 1, static_cast<size_t>(q * d.size()))]; };
    std::printf("%-44s clicks %3zu  min %5.1f  median %5.1f  p90 %5.1f  max %5.1f ms  (start known to %.2f ms)\n",
                what, d.size(), d.front(), at(0.5), at(0.9), d.back(), run.bracket);
}

} // namespace

int main(int argc, char **argv)
{
    int clicks = 30;
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--clicks") == 0 && k + 1 < argc)
            clicks = std::max(1, std::atoi(argv[++k]));

    char folder[] = "/tmp/bench_sound_delay.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string loop = std::string(folder) + "/click.wav";
    const long clickStart = static_cast<long>(kClickAt * 44100);
    gxtest::WriteSoundFile(loop, 44100, 2, kLoopFrames, [&](long f, int) {
        if (f < clickStart || f >= clickStart + kClickFrames)
            return 0.0f;
        return (f - clickStart) % 8 < 4 ? 1.0f : -1.0f; // 5.5 kHz square burst
    });
    setenv(gx::audio::kFileDeviceVariable, loop.c_str(), 1);
    gxtest::ModuleLibrary lib("in_sound");

    std::printf("Sound-to-value delay, %d clicks each (file device, preboost 4)\n", clicks);
    struct Case {
        const char *what;
        const char *settings;
        double passMs;
    };
    const Case cases[] = {
        {"4096 samples, Hann, a pass every 10 ms", "1,4096,,4", 10.0},
        {"4096 samples, no window, a pass every 10 ms", "1,4096,N,4", 10.0},
        {"512 samples, Hann, a pass every 10 ms", "1,512,,4", 10.0},
        {"4096 samples, Hann, asked every 0.25 ms", "1,4096,,4", 0.25},
        {"4096 samples, no window, asked every 0.25 ms", "1,4096,N,4", 0.25},
    };
    for (const Case &c : cases)
        Report(c.what, Measure(lib, c.settings, c.passMs, clicks));
    unlink(loop.c_str());
    rmdir(folder);
    return 0;
}
