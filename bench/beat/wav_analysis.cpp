/*
 * Holds a sound file in memory as mono and gives spectra of it at a position the caller moves
 * forward. OpenWav loads the file, accepts only the expected sample rate and mixes the channels.
 * After each Advance, GetFft transforms the samples just before the position. The FFT plan for a
 * size is made on first use and kept until the object goes.
 */
#include "wav_analysis.h"

#include <fftw3.h>
#include <sndfile.h>

#include <cmath>
#include <map>
#include <vector>

namespace beatbench {

namespace {
class TWavAnalysis : public gx::audio::TFileAnalysis {
public:
    explicit TWavAnalysis(std::vector<float> samples) : samples_(std::move(samples)) {}
    ~TWavAnalysis() override
    {
        // FFTW plans are not freed by their struct, so each one is destroyed here while its
        // buffers still exist.
        for (auto &[n, plan] : plans_)
            fftwf_destroy_plan(plan.plan);
    }
    int Channels() const override { return 1; }
    bool Advance(size_t samples) override
    {
        // A step that would pass the end moves nothing, so a last incomplete block is not
        // analysed.
        if (position_ + samples > samples_.size())
            return false;
        position_ += samples;
        return true;
    }
    double Position() const override { return double(position_) / gx::audio::kSampleRate; }
    uint64_t Frames() const { return position_; }

    int GetFft(float *out, size_t capacity, uint32_t code) override
    {
        // The flags are removed to leave the size code. The individual flag changes nothing, as
        // there is one channel.
        const uint32_t size = code & ~(gx::audio::kFftIndividual | gx::audio::kFftNoWindow);
        if (size < gx::audio::kFft512 || size > gx::audio::kFft8192)
            return -1;
        // Relies on consecutive size codes: two above kFft512 gives 2048.
        const int n = 512 << (size - gx::audio::kFft512);
        const bool window = !(code & gx::audio::kFftNoWindow);
        if (capacity < size_t(n / 2))
            return -1;
        TPlan &p = Plan(n);
        for (int i = 0; i < n; ++i) {
            // The block ends just before the position and never looks ahead. At position 1000 with
            // n = 2048 the first 1048 values are zero.
            const long at = long(position_) - n + i;
            const float x = at >= 0 ? samples_[size_t(at)] : 0.0f;
            p.in[i] = window ? x * p.hann[i] : x;
        }
        fftwf_execute(p.plan);
        // A full-scale sine centred on a bin gives n/2 without a window and n/4 with the Hann
        // window, hence the factors 2/n and 4/n.
        const float scale = (window ? 4.0f : 2.0f) / float(n); // a full-scale sine reads 1.0
        for (int k = 0; k < n / 2; ++k)
            out[k] = std::hypot(p.out[2 * k], p.out[2 * k + 1]) * scale;
        return n / 2;
    }

private:
    // The plan stores the addresses of in and out, so neither vector may be resized once it
    // exists. Map entries keep their place when other sizes are added.
    struct TPlan {
        std::vector<float> in, hann;
        std::vector<float> out; // interleaved real, imaginary
        fftwf_plan plan = nullptr;
    };
    TPlan &Plan(int n)
    {
        TPlan &p = plans_[n];
        if (!p.plan) {
            p.in.resize(n);
            // A real transform gives n/2 + 1 complex values, which is n + 2 floats.
            p.out.resize(size_t(n + 2));
            p.hann.resize(n);
            for (int i = 0; i < n; ++i)
                p.hann[i] = float(0.5 - 0.5 * std::cos(2 * M_PI * i / n));
            p.plan = fftwf_plan_dft_r2c_1d(n, p.in.data(), reinterpret_cast<fftwf_complex *>(p.out.data()),
                                            FFTW_ESTIMATE);
        }
        return p;
    }

    std::vector<float> samples_;
    size_t position_ = 0;
    std::map<int, TPlan> plans_;
};
} // namespace

std::unique_ptr<gx::audio::TFileAnalysis> OpenWav(const std::string &path, std::string *error)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        if (error)
            *error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.samplerate != gx::audio::kSampleRate) {
        sf_close(f);
        if (error)
            *error = "only 44100 Hz files";
        return nullptr;
    }
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    // Averaging the channels instead of adding them keeps the mix within the range of the input.
    std::vector<float> mono(size_t(info.frames));
    for (size_t i = 0; i < mono.size(); ++i) {
        float s = 0;
        for (int c = 0; c < info.channels; ++c)
            s += frames[i * size_t(info.channels) + size_t(c)];
        mono[i] = s / float(info.channels);
    }
    return std::make_unique<TWavAnalysis>(std::move(mono));
}

} // namespace beatbench
