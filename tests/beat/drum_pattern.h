// A drum pattern rendered as mono samples at 44100 Hz: one bar of 16 steps per
// instrument, or two bars of 32 ('X' loud, 'x' softer, anything else a rest),
// repeated, over a faint hiss. Kick: a falling sine with a bass note under
// it; snare: a noise burst over a tone; hat: bright noise; chord: its notes
// with two partials each, fading. The true beats are steps 0, 4, 8, 12.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct TDrumPattern {
    std::string kick, snare, hat, bass; // 16 steps each, empty for none
    std::vector<double> bassHz = {55};  // the bass note of each bar, repeated
    std::string chord = "";             // 16 steps of a keyboard chord, empty for none
    std::vector<std::vector<double>> chordHz = {}; // the chord's notes in each bar, repeated
};

inline std::vector<float> RenderPattern(const TDrumPattern &pattern, double bpm, int bars, double firstSeconds)
{
    constexpr int rate = 44100;
    const double step = 60.0 / bpm / 4;
    const double seconds = firstSeconds + bars * 16 * step + 1.0;
    std::vector<float> out(size_t(seconds * rate), 0.0f);
    uint32_t noise = 987654321u;
    auto random = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return double(int32_t(noise)) / 2147483648.0;
    };
    for (float &s : out)
        s = float(0.002 * random());
    auto add = [&](double t0, double length, auto &&voice) {
        const size_t start = size_t(std::llround(t0 * rate));
        double previous = 0;
        for (size_t i = 0; i < size_t(length * rate) && start + i < out.size(); ++i)
            out[start + i] += float(voice(double(i) / rate, previous));
    };
    auto gain = [](const std::string &part, int s) {
        if (part.empty())
            return 0.0;
        const char c = part[size_t(s) % part.size()];
        return c == 'X' ? 1.0 : c == 'x' ? 0.6 : 0.0;
    };
    for (int s = 0; s < bars * 16; ++s) {
        const double t0 = firstSeconds + s * step;
        if (const double g = gain(pattern.kick, s))
            add(t0, 0.3, [g](double t, double &) {
                const double phase = 2 * M_PI * (50 * t + 70 * 0.03 * (1 - std::exp(-t / 0.03)));
                return 0.5 * g * std::sin(phase) * std::exp(-t / 0.12);
            });
        if (const double g = gain(pattern.bass, s)) {
            const double hz = pattern.bassHz[size_t(s / 16) % pattern.bassHz.size()];
            add(t0, 0.25, [g, hz](double t, double &) {
                return 0.25 * g * std::sin(2 * M_PI * hz * t) * std::min(1.0, t / 0.005) * std::exp(-t / 0.2);
            });
        }
        if (const double g = gain(pattern.chord, s); g > 0 && !pattern.chordHz.empty())
            for (const double hz : pattern.chordHz[size_t(s / 16) % pattern.chordHz.size()])
                add(t0, 0.4, [g, hz](double t, double &) {
                    const double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.25);
                    return 0.06 * g * env * (std::sin(2 * M_PI * hz * t) + 0.5 * std::sin(4 * M_PI * hz * t));
                });
        if (const double g = gain(pattern.snare, s))
            add(t0, 0.25, [&, g](double t, double &) {
                return g * (0.3 * random() * std::exp(-t / 0.06) + 0.2 * std::sin(2 * M_PI * 185 * t) * std::exp(-t / 0.05));
            });
        if (const double g = gain(pattern.hat, s))
            add(t0, 0.06, [&, g](double t, double &previous) {
                const double n = random(), high = n - previous; // a crude high pass
                previous = n;
                return 0.08 * g * high * std::exp(-t / 0.015);
            });
    }
    for (float &s : out)
        s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

inline std::vector<double> PatternBeats(double bpm, int bars, double firstSeconds)
{
    std::vector<double> beats;
    for (int b = 0; b < bars * 4; ++b)
        beats.push_back(firstSeconds + b * 60.0 / bpm);
    return beats;
}
