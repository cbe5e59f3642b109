// What the window and the file analysis drive: a detection mode that is fed one
// FFT per tick (the code it asks for) and the clock, and answers beats and tempo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TDetection {
public:
    struct TResult {
        bool beat = false; // announce a beat now
        int tempo = 0;     // beats per minute times 10, 0..5119
        int barBeat = 0;   // with a beat: its place in a 4/4 bar, 1 (the downbeat) to 4; 0 unknown
    };

    virtual ~TDetection() = default;
    // The FFT request code to ask the audio library for on every tick.
    virtual uint32_t FftCode() const = 0;
    // Magnitudes of the bins the code answered (count of them), newest samples;
    // now in milliseconds of a steady clock.
    virtual TResult Tick(const float *magnitudes, int count, int64_t now) = 0;
    // Forget every beat (the "R" button).
    virtual void Reset() = 0;
};

// Bass: the bass bin against the smoothed peak (the default). Tracker: onset
// detection, tempo by periodicity and predicted beat phase.
enum class TDetectionMode { Bass, Tracker };

// The command line's names: "spec" for the bass-bin detection, "tracker";
// false for any other name.
bool ParseDetectionMode(const std::string &name, TDetectionMode &mode);
const char *DetectionModeName(TDetectionMode mode);
