#include "TBassDetector.h"

#include <algorithm>
#include <cmath>

#include "gx_audio.h"

namespace {
uint16_t RoundedMean(const TRunningAverage::TBlock &block)
{
    uint32_t sum = 0;
    for (uint16_t v : block)
        sum += v;
    return static_cast<uint16_t>(std::nearbyint(static_cast<double>(sum) / block.size())); // ties to even
}
} // namespace

TBassDetector::TBassDetector()
{
    SetParameters(params_);
}

void TBassDetector::SetParameters(const TBassParameters &p)
{
    params_.runningAverage1 = std::clamp(p.runningAverage1, 1, 1000);
    params_.runningAverage2 = std::clamp(p.runningAverage2, 1, 1000);
    params_.selectMaxFactor = std::clamp(p.selectMaxFactor, 1, 1000);
    params_.extendMs = std::clamp(p.extendMs, 1, 1000);
    params_.preboost = std::clamp(p.preboost, 1, 200);
    average1_.SetFactor(params_.runningAverage1 / 1000.0);
    average2_.SetFactor(params_.runningAverage2 / 1000.0);
}

uint32_t TBassDetector::FftCode() const
{
    return gx::audio::kFft4096;
}

const TBassReadings &TBassDetector::Step(const float *magnitudes, int count, int64_t now)
{
    TRunningAverage::TBlock spectrum{};
    for (int k = 0; k < kBins && k < count; ++k)
        spectrum[k] = gx::audio::SpectrumLevel(params_.preboost, magnitudes[k]);
    spectrum[0] = 0; // the constant part says nothing about beats

    TBassReadings r;
    const bool first = !average1_.Initialised();
    average1_.Update(spectrum);
    const auto &smoothedSpectrum = average1_.Values();
    r.averageMean = RoundedMean(smoothedSpectrum);
    const uint16_t peak = *std::max_element(smoothedSpectrum.begin(), smoothedSpectrum.end());
    r.threshold = static_cast<uint16_t>(params_.selectMaxFactor / 1000.0 * peak);
    r.level = RoundedMean(spectrum);
    r.selected = spectrum[kBassBin];

    TRunningAverage::TBlock bass;
    bass.fill(r.selected);
    average2_.Update(bass);
    r.smoothed = average2_.Values()[0];

    bool on;
    if (r.smoothed >= r.threshold) {
        wasAbove_ = true;
        on = true;
    } else {
        if (wasAbove_) {
            wasAbove_ = false;
            fallTime_ = now;
        }
        on = now - fallTime_ <= params_.extendMs;
    }
    r.on = on;
    if (first) {
        // The first update makes the threshold the peak of this very spectrum:
        // a level at it is no rise, so it is neither a beat nor counted.
        previousOn_ = on;
        beatLatched_ = on;
    }

    if (r.level == 0) { // silence forgets the beats
        beatCount_ = 0;
        r.tempo = 0;
    } else {
        RecordBeat(on, now);
        r.tempo = TempoAt(now);
    }
    r.beat = on && !previousOn_;
    previousOn_ = on;
    readings_ = r;
    return readings_;
}

void TBassDetector::RecordBeat(bool on, int64_t now)
{
    if (!on) {
        beatLatched_ = false;
        return;
    }
    if (beatLatched_)
        return;
    beatLatched_ = true;
    if (beatCount_ < kMaxBeats)
        ++beatCount_;
    // The count already includes the new beat; once the list is full, the oldest time drops out.
    std::copy_backward(beatTimes_.begin(), beatTimes_.begin() + beatCount_ - 1, beatTimes_.begin() + beatCount_);
    beatTimes_[0] = now;
}

int TBassDetector::TempoAt(int64_t now) const
{
    int n = 1; // first beat more than a minute old, or count + 1
    while (n <= beatCount_ && now - BeatTime(n) <= 60000)
        ++n;
    if (n < 3)
        return 0;
    const int64_t span = BeatTime(1) - BeatTime(n - 1);
    if (span <= 0) // beats on one clock reading: faster than anything we can show
        return 5119;
    // Ten times the beats per minute over n - 2 intervals, truncated; in whole
    // numbers, as a steady 500 ms beat must read exactly 1200.
    const int64_t tempo = int64_t(600000) * (n - 2) / span;
    return tempo > 5119 ? 5119 : static_cast<int>(tempo);
}

TDetection::TResult TBassDetector::Tick(const float *magnitudes, int count, int64_t now)
{
    const TBassReadings &r = Step(magnitudes, count, now);
    return {r.beat, r.tempo};
}
