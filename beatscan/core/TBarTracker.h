// Each beat's place in a 4/4 bar. The beat tracker hands over, beat by beat,
// the onset bands and tone bands of the frames around the beat it announced;
// the bar tracker answers which place of the bar the next beat takes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "TOnsetFunction.h"

// The beat tracker's frame history, all aligned, newest last.
struct TBarFrames {
    const std::vector<float> &kick; // the rise below 180 Hz
    const std::vector<float> &body; // the rise from 180 Hz to 4 kHz
    const std::vector<std::array<float, TOnsets::kToneBands>> &tone;
};

class TBarTracker {
public:
    void Reset();
    // The last announced beat sits at frames index `beat`; period in frames.
    void AddBeat(const TBarFrames &frames, int64_t beat, double period);
    // A beat was announced.
    void Announced() { ++beatCount_; }
    // 1..4 for the beat about to be announced, 0 while the bar is not known.
    int PlaceOfNext() const;

private:
    // Each of the four places of a bar collects how much its beats look like
    // a downbeat (kick, no snare, a change of harmony).
    double barScore_[4] = {};
    int downPlace_ = -1;    // place of the downbeat, -1 unknown
    int64_t beatCount_ = 0; // beats announced since the tempo was found
    int barScored_ = 0;     // beats looked at for the bar
    double kickScale_ = 0, bodyScale_ = 0, changeScale_ = 0; // their running means over beats
};
