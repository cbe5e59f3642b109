// A small drum machine and synthesiser for the beat corpus: instruments as
// functions of time since the note, patterns on a sixteenth grid, a tempo map
// that may ramp or step, and the true beat times that come with it.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace beatbench {

constexpr int kRate = 44100;

// Beat number (fractional) <-> seconds; tempo in BPM as a function of beats.
class TTempoMap {
public:
    // Steady tempo.
    explicit TTempoMap(double bpm);
    // Tempo from bpm0 to bpm1 linearly over the time [from, to] seconds; before
    // and after it steady; with from == to a step.
    TTempoMap(double bpm0, double bpm1, double from, double to);
    double TimeOfBeat(double beat) const;
    double BpmAt(double seconds) const;

private:
    std::vector<double> beatTimes_; // beat k at beatTimes_[k], tabulated every 1/64 beat
};

enum class TInstrument { Kick, Snare, Clap, ClosedHat, OpenHat, Bass, Pad, Pluck, Rim };

struct TNote {
    TInstrument instrument;
    double beat;    // position in beats from the clip's start
    double gain;    // 0..1
    double pitchHz; // for the tonal instruments
    double beats;   // length in beats (bass, pads)
};

// Renders the notes into a mono buffer of the given length (seconds).
std::vector<float> Render(const std::vector<TNote> &notes, const TTempoMap &tempo, double seconds,
                          double noiseLevel, uint32_t seed);

} // namespace beatbench
