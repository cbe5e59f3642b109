// The bass-bin detection: the bin near 108 Hz against the peak of the slowly
// smoothed spectrum, "on" held for the extend time, the tempo from the beats of
// the last minute. Fed one 4096-sample Hann FFT per tick (bins 0..1023 used).
#pragma once

#include <array>
#include <cstdint>

#include "TDetection.h"
#include "TRunningAverage.h"

struct TBassParameters {
    int runningAverage1 = 10;   // track bar 1..1000: factor = position / 1000
    int runningAverage2 = 1000; // track bar 1..1000
    int selectMaxFactor = 1000; // track bar 1..1000: threshold = position / 1000 x peak
    int extendMs = 80;          // 1..1000
    int preboost = 4;           // 1..200
};

// What one tick shows in the window.
struct TBassReadings {
    uint16_t averageMean = 0; // rounded mean of the smoothed spectrum ("RunningAverage")
    uint16_t threshold = 0;   // "SelectMax"
    uint16_t level = 0;       // rounded mean of the spectrum ("Level")
    uint16_t selected = 0;    // the bass bin ("Selected level")
    uint16_t smoothed = 0;    // the smoothed bass bin ("RunningAverage2")
    bool on = false;
    bool beat = false; // rising edge of on: the beat message goes out
    int tempo = 0;     // BPM x 10
};

class TBassDetector : public TDetection {
public:
    static constexpr int kMaxBeats = 511;
    static constexpr int kBassBin = 10;
    static constexpr int kBins = 1024;

    TBassDetector();

    // Applies factors and limits at once; the averages themselves are kept.
    void SetParameters(const TBassParameters &p);
    const TBassParameters &Parameters() const { return params_; }

    // One tick over bins 0..1023 (count may be larger; fewer are taken as 0).
    const TBassReadings &Step(const float *magnitudes, int count, int64_t now);
    const TBassReadings &Readings() const { return readings_; }

    int BeatCount() const { return beatCount_; }
    // Beat i, 1 = newest, 1..BeatCount().
    int64_t BeatTime(int i) const { return beatTimes_[i - 1]; }

    uint32_t FftCode() const override;
    TResult Tick(const float *magnitudes, int count, int64_t now) override;
    void Reset() override { beatCount_ = 0; }

private:
    void RecordBeat(bool on, int64_t now);
    int TempoAt(int64_t now) const;

    TBassParameters params_;
    TRunningAverage average1_, average2_;
    bool wasAbove_ = false;
    int64_t fallTime_ = 0;
    bool beatLatched_ = false;
    bool previousOn_ = false;
    std::array<int64_t, kMaxBeats> beatTimes_{};
    int beatCount_ = 0;
    TBassReadings readings_;
};
