// The beat corpus: generated clips with the times of their beats.
#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace beatbench {

struct TClip {
    std::string name;
    std::string description;
    bool steady = true;
    double changeAt = -1; // seconds of a tempo step, -1 without one
    double seconds = 30;
    TTempoMap tempo{120};
    std::vector<TNote> notes;
    std::vector<double> beats; // true beat times, seconds
};

std::vector<TClip> Corpus();
// Writes the clip's audio as 16-bit mono WAV; false on failure.
bool WriteWav(const std::string &path, const std::vector<float> &samples, int rate = kRate);

} // namespace beatbench
