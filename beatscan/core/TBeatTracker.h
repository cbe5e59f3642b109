// The "Tracker" detection: onset strength of the full mix on a 5 ms frame grid,
// the tempo by periodicity, and the beat phase by a cumulative score in which
// each frame's onset strength adds to the best score one beat period earlier.
// The next beat is predicted half a period ahead from the score carried into
// the future and announced when its time comes, so beats go out on time and
// keep going through a bar without drums. Where more of eight onset bands rise
// together half or a quarter of a period away, beat after beat, the beats move
// there (an off-beat lock, kicks that anticipate the beat). Without accents for
// 1.5 s no beat is announced (silence, a steady tone, noise). Each beat's place
// in a 4/4 bar comes from the bar tracker (TBarTracker.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "TBarTracker.h"
#include "TDetection.h"
#include "TOnsetFunction.h"
#include "TTempoEstimator.h"

class TBeatTracker : public TDetection {
public:
    static constexpr double kFrameMs = 5.0;

    TBeatTracker();

    uint32_t FftCode() const override;
    TResult Tick(const float *magnitudes, int count, int64_t now) override;
    void Reset() override;

    // Beat period in ms, 0 while unknown.
    double PeriodMs() const { return tempo_.Period() * kFrameMs; }

private:
    void AddFrame(const TOnsets &onset);
    void ForgetRhythm(); // the tempo and the beats, not the onset function
    void Predict();
    double PhaseShift(int64_t first, bool atOnce);
    double CumulativeFrom(const std::vector<double> &score, int64_t frame, int64_t first) const;
    void PrepareWeights();
    int Tempo() const;

    TOnsetFunction onset_;
    TTempoEstimator tempo_;
    std::vector<float> onsets_;     // newest last; onsets_.back() is frame lastFrame_
    std::vector<float> kick_, body_; // the bands' rises, aligned with onsets_
    std::vector<std::array<float, TOnsets::kRiseBands>> rises_; // aligned with onsets_
    std::vector<std::array<float, TOnsets::kToneBands>> tone_; // aligned with onsets_
    std::vector<double> cumulative_; // aligned with onsets_
    int64_t lastFrame_ = -1;
    double weightsPeriod_ = 0;
    std::vector<double> weights_; // by distance in frames, 0 outside the allowed band
    int64_t lastBeat_ = -1;       // frame of the last announced beat
    int64_t scheduled_ = -1;      // frame of the next beat, -1 when none is predicted
    double drift_ = 0;            // frames the onsets came after their beats, smoothed
    double driftPeriod_ = 0;      // the period the drift was measured at
    double phaseLead_[4] = {};    // how much better each place than the beats did, see PhaseShift
    double leadPeriod_ = 0;       // the period the leads were gathered at
    double silentMs_ = 0;
    int64_t lastTick_ = -1;
    int sinceTempo_ = 0;
    double level_ = 0;       // mean onset strength of the last seconds
    int64_t lastAccent_ = -1; // frame of the last onset well above that mean
    TBarTracker bar_;
};
