// Onset strength of a full mix, one value per frame: the rise of the
// log-compressed spectrum against the frame two hops back, in three bands (kick,
// snare and voice, hats up to about 11 kHz), summed with the kick band counted
// again, where tempo and beats are found; and the rise of the plain spectrum in
// eight bands, each against its own mean, which tells the beat from the
// off-beat by where the bands agree, not by the loudest band alone.
#pragma once

#include <vector>

struct TOnsets {
    double total = 0; // the onset strength tempo and beats are found in, the kick band counted four times
    double kick = 0;  // the rise below 180 Hz
    double body = 0;  // the rise from 180 Hz to 4 kHz, where snares and claps sound
    // Log level of the bass and chord range (60 Hz to 1.4 kHz) in kToneBands
    // bands, not rises: where the harmony changes, at the top of a bar mostly.
    static constexpr int kToneBands = 12;
    float tone[kToneBands] = {};
    // The rise of the plain magnitudes in kRiseBands bands from 43 Hz to
    // 11 kHz, each over its own mean: a kick or snare rises in most of them at
    // once, a bass note or a hat in a few.
    static constexpr int kRiseBands = 8;
    float rises[kRiseBands] = {};
};

class TOnsetFunction {
public:
    // magnitudes of bins 0..count-1 of one FFT, bin width binHz.
    TOnsets Next(const float *magnitudes, int count, double binHz);
    // Mean magnitude of the last frame: tells silence from sound.
    double Loudness() const { return loudness_; }
    void Reset();

private:
    std::vector<float> previous_[2]; // log spectra one and two frames back
    std::vector<float> spectrum_;    // this frame's log spectrum
    std::vector<float> plain_[3];    // the plain magnitudes: this frame, one and two back
    int frames_ = 0;
    double loudness_ = 0;
    double riseMean_[TOnsets::kRiseBands] = {};
};
