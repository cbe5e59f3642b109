#include "spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "gx_audio.h"

namespace gx::audio {

namespace {

constexpr uint32_t kFlagMask = kFftIndividual | kFftNoWindow;
constexpr int kSizes = 5; // 512 .. 8192

int SizeIndex(uint32_t code)
{
    const uint32_t size = code & ~kFlagMask;
    if (size < kFft512 || size > kFft8192)
        return -1;
    return static_cast<int>(size - kFft512);
}

} // namespace

// A plan with the window and the scale factors of its size; made once, then
// only read, so any thread may execute it on buffers of its own.
struct TFftPlan {
    int samples = 0;
    fftwf_plan plan = nullptr;
    std::vector<float> hann;
    float scaleDc[2] = {};    // [window]: 1 / Σw
    float scaleOther[2] = {}; // [window]: 2 / Σw
};

namespace {

std::mutex g_planMutex; // FFTW's planner is not thread-safe
std::array<TFftPlan *, kSizes> g_plans{};

TFftPlan *MakePlan(int samples)
{
    auto *p = new TFftPlan;
    p->samples = samples;
    float *in = fftwf_alloc_real(samples);
    fftwf_complex *out = fftwf_alloc_complex(samples / 2 + 1);
    // Estimated, not measured: measuring took 0.3-1.1 s per size here (a stalled
    // pass the first time a size is asked for) and ran no faster.
    p->plan = fftwf_plan_dft_r2c_1d(samples, in, out, FFTW_ESTIMATE);
    fftwf_free(in);
    fftwf_free(out);
    // Periodic Hann: Σw is exactly N/2 and a bin-centred sine keeps its height.
    p->hann.resize(samples);
    double sum = 0;
    for (int n = 0; n < samples; ++n) {
        p->hann[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / samples));
        sum += p->hann[n];
    }
    p->scaleDc[0] = 1.0f / samples;
    p->scaleOther[0] = 2.0f / samples;
    p->scaleDc[1] = static_cast<float>(1.0 / sum);
    p->scaleOther[1] = static_cast<float>(2.0 / sum);
    return p;
}

// Plans live until the process ends: sources on other threads may hold them.
const TFftPlan &Plan(int index)
{
    std::lock_guard<std::mutex> lock(g_planMutex);
    if (!g_plans[index])
        g_plans[index] = MakePlan(512 << index);
    return *g_plans[index];
}

} // namespace

int FftSamples(uint32_t code)
{
    const int index = SizeIndex(code);
    return index < 0 ? 0 : 512 << index;
}

void PrepareFftPlans()
{
    for (int k = 0; k < kSizes; ++k)
        Plan(k);
}

TSpectrumAnalyser::TSpectrumAnalyser(int channels)
    : channels_(channels), frames_(new float[static_cast<size_t>(kMaxFftSamples) * channels]),
      input_(fftwf_alloc_real(kMaxFftSamples)), spectrum_(fftwf_alloc_complex(kMaxFftSamples / 2 + 1))
{
}

TSpectrumAnalyser::~TSpectrumAnalyser()
{
    fftwf_free(input_);
    fftwf_free(spectrum_);
}

void TSpectrumAnalyser::Transform(const TFftPlan &plan, int channel, bool window)
{
    const int n = plan.samples;
    const float *frame = frames_.get();
    if (channel >= 0) {
        for (int k = 0; k < n; ++k)
            input_[k] = frame[k * channels_ + channel];
    } else {
        const float share = 1.0f / channels_;
        for (int k = 0; k < n; ++k) {
            float sum = 0;
            for (int c = 0; c < channels_; ++c)
                sum += frame[k * channels_ + c];
            input_[k] = sum * share;
        }
    }
    if (window) {
        const float *w = plan.hann.data();
        for (int k = 0; k < n; ++k)
            input_[k] *= w[k];
    }
    fftwf_execute_dft_r2c(plan.plan, input_, static_cast<fftwf_complex *>(spectrum_));
}

int TSpectrumAnalyser::Compute(const TSampleRing &ring, float *out, size_t capacity, uint32_t code)
{
    const int index = SizeIndex(code);
    if (index < 0 || !out)
        return -1;
    const TFftPlan &plan = Plan(index);
    const int n = plan.samples;
    // Overtaken only if this thread stalled for most of a second; the next copy
    // then holds the newest frames.
    for (int attempt = 0; !ring.ReadNewest(frames_.get(), n); ++attempt) {
        if (attempt == 3)
            return -1;
    }
    const bool window = !(code & kFftNoWindow);
    const int bins = n / 2;
    const bool individual = (code & kFftIndividual) && channels_ > 1;
    const int stride = individual ? channels_ : 1;
    const size_t total = static_cast<size_t>(bins) * stride;
    const size_t written = std::min(total, capacity);
    const auto *x = static_cast<const fftwf_complex *>(spectrum_);
    for (int c = 0; c < stride; ++c) {
        if (static_cast<size_t>(c) >= written)
            break;
        Transform(plan, individual ? c : -1, window);
        out[c] = std::sqrt(x[0][0] * x[0][0] + x[0][1] * x[0][1]) * plan.scaleDc[window];
        const float scale = plan.scaleOther[window];
        const int lastBin = static_cast<int>(std::min<size_t>(bins, (written - c + stride - 1) / stride));
        for (int i = 1; i < lastBin; ++i)
            out[static_cast<size_t>(i) * stride + c] = std::sqrt(x[i][0] * x[i][0] + x[i][1] * x[i][1]) * scale;
    }
    return static_cast<int>(written);
}

} // namespace gx::audio
