// A click track written as a 16-bit mono WAV file: a short bright click over a
// low thump every period, the first at firstSeconds, over a faint hiss (a
// recording is never digital silence).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    std::vector<int16_t> samples(size_t(seconds * rate), 0);
    uint32_t noise = 12345;
    for (int16_t &s : samples) { // about -50 dBFS
        noise = noise * 1664525u + 1013904223u;
        s = int16_t(int(noise >> 16) % 201 - 100);
    }
    for (double t0 : clicks) {
        const size_t start = size_t(std::llround(t0 * rate));
        for (size_t i = 0; i < size_t(0.08 * rate) && start + i < samples.size(); ++i) {
            const double t = double(i) / rate;
            const double v = 0.3 * std::sin(2 * M_PI * 1500 * t) * std::exp(-t / 0.004) +
                             0.6 * std::sin(2 * M_PI * 110 * t) * std::exp(-t / 0.04);
            samples[start + i] = int16_t(std::lround(v * 32000) + samples[start + i] / 2);
        }
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); }; // the machine is little-endian, as WAV
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t data = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    std::fwrite(samples.data(), 2, samples.size(), f);
    return std::fclose(f) == 0;
}
