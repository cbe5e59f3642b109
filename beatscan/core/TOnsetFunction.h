// Onset strength of a full mix, one value per frame: the rise of the
// log-compressed spectrum against the frame two hops back, summed over the band
// up to about 11 kHz, with the kick's band counted again so that the beats of
// the bar stand above off-beat hats and bass notes.
#pragma once

#include <vector>

struct TOnsets {
    double total = 0; // the onset strength the tracker follows
    double kick = 0;  // the rise below 180 Hz
    double body = 0;  // the rise from 180 Hz to 4 kHz, where snares and claps sound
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
    int frames_ = 0;
    double loudness_ = 0;
};
