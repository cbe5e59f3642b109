// Generated sound files for the audio tests: sines and silences written with
// libsndfile at any rate, channel count and sample format.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace gxtest {

// sample(frame, channel) in -1..1 for every frame and channel; false when the
// file cannot be written.
inline bool WriteSoundFile(const std::string &path, int rate, int channels, long frames,
                           const std::function<float(long, int)> &sample,
                           int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(f) * channels + c] = sample(f, c);
    const bool ok = sf_writef_float(file, data.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

// A full-scale sine of hz at rate.
inline float Sine(double hz, int rate, long frame)
{
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * frame / rate));
}

// The frequency at the centre of bin `bin` of an n-sample FFT at 44100 Hz.
inline double BinHz(int bin, int n)
{
    return bin * 44100.0 / n;
}

} // namespace gxtest
