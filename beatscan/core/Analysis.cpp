/*
 * Steps a sound file through a detection in 5 ms ticks without waiting for real time. Each tick
 * advances the file, reads the spectrum the detection asked for and hands it over with a clock
 * derived from the file position, so the machine's speed does not shift the beats. Beats are
 * collected and passed to the callback as they occur.
 */
#include "Analysis.h"

#include <time.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "TBassDetector.h"
#include "TBeatTracker.h"

namespace {
constexpr double kTickMs = 5.0;
// The clock starts well past zero: the detection takes clock time 0 as a past
// fall of the level, as with a real steady clock.
constexpr int64_t kClockOrigin = 1000000;

// CPU time of this thread: what the detection costs, whatever else the machine does.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
} // namespace

std::unique_ptr<TDetection> MakeDetection(TDetectionMode mode)
{
    if (mode == TDetectionMode::Tracker)
        return std::make_unique<TBeatTracker>();
    return std::make_unique<TBassDetector>();
}

TAnalysisResult Analyse(gx::audio::TFileAnalysis &file, TDetection &detection,
                        const std::function<void(const TAnalysedBeat &)> &onBeat)
{
    TAnalysisResult r;
    const uint32_t code = detection.FftCode();
    std::vector<float> fft(gx::audio::kMaxFftSamples, 0.0f);
    const double samplesPerTick = gx::audio::kSampleRate * kTickMs / 1000.0;
    double busy = 0;
    size_t advanced = 0;
    for (long tick = 1;; ++tick) {
        // Counted from the start instead of summed per tick, so rounding does not add up: at 220.5
        // samples per tick the targets are 221, 441, 662 and the steps 221, 220, 221.
        const size_t target = size_t(std::llround(double(tick) * samplesPerTick));
        if (!file.Advance(target - advanced))
            break;
        advanced = target;
        const double seconds = file.Position();
        const int64_t now = kClockOrigin + std::llround(seconds * 1000.0);
        const double start = ThreadSeconds();
        const int got = file.GetFft(fft.data(), fft.size(), code);
        TDetection::TResult result;
        // A failed request still counts as a tick and time moves on; the detection is not called
        // for it.
        if (got < 0)
            ++r.failedTicks;
        else
            result = detection.Tick(fft.data(), got, now);
        // Taken before onBeat runs, so the callback's printing is not counted.
        busy += ThreadSeconds() - start;
        ++r.ticks;
        r.seconds = seconds;
        if (result.beat) {
            r.beats.push_back({seconds, result.tempo, result.barBeat});
            if (onBeat)
                onBeat(r.beats.back());
        }
    }
    r.busySeconds = busy;
    return r;
}

std::string SummaryLine(const TAnalysisResult &result, TDetectionMode mode)
{
    // Without beats the tempo prints as 0.0.
    const int tempo = result.beats.empty() ? 0 : result.beats.back().tempo;
    char line[160];
    std::snprintf(line, sizeof line, "%zu beats in %.1f s, tempo %.1f BPM (%s)", result.beats.size(), result.seconds,
                  tempo / 10.0, DetectionModeName(mode));
    return line;
}
