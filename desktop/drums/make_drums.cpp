// Writes the sound demo's drum loop: two bars of 4/4 at 120 BPM (4 s, 44100 Hz,
// stereo, 16 bit), a kick on every beat, a snare on 2 and 4, closed hi-hats on
// the eighths and a bass note under each kick. Everything is synthesised here
// with a fixed noise seed, so every build writes the same file.
//   make_drums OUTPUT.wav
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kBeat = 0.5; // seconds at 120 BPM
constexpr int kBeats = 8;
constexpr double kTwoPi = 2 * std::numbers::pi;

// A small deterministic noise source in -1..1.
struct TNoise {
    uint32_t state = 0x1234567u;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Adds a sound to the left and right tracks from `at` seconds on.
template <typename Sound>
void Mix(std::vector<float> &left, std::vector<float> &right, double at, double seconds, float pan, Sound sound)
{
    const long start = std::lround(at * kRate);
    const long length = std::lround(seconds * kRate);
    for (long n = 0; n < length && start + n < static_cast<long>(left.size()); ++n) {
        const float s = sound(static_cast<double>(n) / kRate);
        left[start + n] += s * (1.0f - pan);
        right[start + n] += s * (1.0f + pan);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
        return 2;
    }
    const size_t frames = static_cast<size_t>(kBeats * kBeat * kRate);
    std::vector<float> left(frames), right(frames);
    TNoise noise;

    for (int beat = 0; beat < kBeats; ++beat) {
        const double at = beat * kBeat;
        // Kick: a sine falling from 150 to 50 Hz.
        Mix(left, right, at, 0.35, 0.0f, [phase = 0.0](double t) mutable {
            phase += kTwoPi * (50.0 + 100.0 * std::exp(-t / 0.03)) / kRate;
            return static_cast<float>(0.9 * std::exp(-t / 0.12) * std::sin(phase));
        });
        // Bass: a low note under the kick, alternating between two pitches; six
        // harmonics of a sawtooth, so it reaches into the low middle.
        const double bassHz = beat % 4 < 2 ? 55.0 : 65.4;
        Mix(left, right, at, 0.45, 0.0f, [bassHz](double t) {
            double saw = 0;
            for (int h = 1; h <= 6; ++h)
                saw += std::sin(kTwoPi * h * bassHz * t) / h;
            return static_cast<float>(0.25 * std::exp(-t / 0.25) * saw);
        });
        // Snare on beats 2 and 4: noise over a short 190 Hz body, a little left.
        if (beat % 2 == 1)
            Mix(left, right, at, 0.25, -0.2f, [&noise](double t) {
                return static_cast<float>(0.45 * std::exp(-t / 0.07) * noise.Next() +
                                          0.3 * std::exp(-t / 0.04) * std::sin(kTwoPi * 190.0 * t));
            });
        // Closed hi-hats on the eighths: bright noise, a little right.
        for (double eighth : {0.0, kBeat / 2})
            Mix(left, right, at + eighth, 0.05, 0.3f, [&noise, previous = 0.0f](double t) mutable {
                const float n = noise.Next();
                const float bright = n - previous; // high frequencies only
                previous = n;
                return static_cast<float>(0.18 * std::exp(-t / 0.012)) * bright;
            });
    }

    float peak = 0;
    for (size_t k = 0; k < frames; ++k)
        peak = std::max({peak, std::abs(left[k]), std::abs(right[k])});
    std::vector<float> interleaved(frames * 2);
    for (size_t k = 0; k < frames; ++k) {
        interleaved[2 * k] = left[k] * 0.9f / peak;
        interleaved[2 * k + 1] = right[k] * 0.9f / peak;
    }

    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "make_drums: cannot write %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    const bool written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames)) ==
                         static_cast<sf_count_t>(frames);
    if (sf_close(file) != 0 || !written) {
        std::fprintf(stderr, "make_drums: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
