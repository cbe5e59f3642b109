// A click track written as a 16-bit mono WAV file: a short bright click over a
// low thump every period, the first at firstSeconds, over a faint hiss (a
// recording is never digital silence).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sound_files.h"

inline std::vector<double> ClickTimes(double bpm, double seconds, double firstSeconds)
{
    std::vector<double> times;
    for (double t = firstSeconds; t < seconds - 0.1; t += 60.0 / bpm)
        times.push_back(t);
    return times;
}

inline bool WriteClickTrack(const std::string &path, const std::vector<double> &clicks, double seconds)
{
    constexpr int rate = 44100;
    std::vector<float> samples(size_t(seconds * rate), 0.0f);
    uint32_t noise = 12345;
    for (float &s : samples) { // about -50 dBFS
        noise = noise * 1664525u + 1013904223u;
        s = float(int(noise >> 16) % 201 - 100) / 32768.0f;
    }
    for (double t0 : clicks) {
        const size_t start = size_t(std::llround(t0 * rate));
        for (size_t i = 0; i < size_t(0.08 * rate) && start + i < samples.size(); ++i) {
            const double t = double(i) / rate;
            const double v = 0.3 * std::sin(2 * M_PI * 1500 * t) * std::exp(-t / 0.004) +
                             0.6 * std::sin(2 * M_PI * 110 * t) * std::exp(-t / 0.04);
            samples[start + i] = float(v * 0.98 + samples[start + i] / 2);
        }
    }
    return gxtest::WriteSoundFile(path, rate, 1, long(samples.size()),
                                  [&](long frame, int) { return samples[size_t(frame)]; },
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}
