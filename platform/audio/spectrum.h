// FFT magnitudes of the newest frames of a sample ring, normalised so that a
// full-scale sine centred on a bin reads 1.0 there: 2·|X_k| / Σw (Σw = N without
// a window, N/2 with Hann), |X_0| / Σw for the DC bin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sample_ring.h"

namespace gx::audio {

struct TFftPlan;

// One per spectrum source: its own buffers, allocated once; FFTW plans are made
// once per size for the whole process and shared.
class TSpectrumAnalyser {
public:
    explicit TSpectrumAnalyser(int channels);
    ~TSpectrumAnalyser();
    TSpectrumAnalyser(const TSpectrumAnalyser &) = delete;
    TSpectrumAnalyser &operator=(const TSpectrumAnalyser &) = delete;

    // As TSpectrumSource::GetFft over the ring's newest frames. Allocates nothing
    // once the plan of the code's size exists.
    int Compute(const TSampleRing &ring, float *out, size_t capacity, uint32_t code);

private:
    // One FFT of the chosen channel (-1: the mix) of the copied frames; leaves
    // the spectrum in spectrum_.
    void Transform(const TFftPlan &plan, int channel, bool window);

    const int channels_;
    std::unique_ptr<float[]> frames_; // newest frames, interleaved
    float *input_ = nullptr;           // FFT input (FFTW-aligned)
    void *spectrum_ = nullptr;         // FFT output, N/2 + 1 complex values
};

// Makes the plans of all sizes now, so that no later request pays for planning.
void PrepareFftPlans();

} // namespace gx::audio
