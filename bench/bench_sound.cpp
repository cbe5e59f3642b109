// The cost of sound at every pass: Audio's action (one stereo FFT request and
// 1024 values) for each FFT size, with and without the Hann window, and the
// audio library's FFT request alone. The module records from the file device,
// playing two seconds of generated noise, as in a show without a sound card.
// The counter `new_per_call` counts the C++ allocations made during the calls
// (it should be 0: buffers and plans are made before).
//   bench_sound [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>

#include "gx_audio.h"
#include "module_harness.h"
#include "sound_files.h"

std::atomic<long> g_news{0};

// The replaced operators pair malloc with free; g++ cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(size_t size)
{
    ++g_news;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace gx::audio;

void CountNews(benchmark::State &state, long before)
{
    state.counters["new_per_call"] =
        static_cast<double>(g_news.load() - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// Waits until the newest 8192 frames are sound, not the silence before the start.
void Fill()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

void AudioAction(benchmark::State &state)
{
    static gxtest::ModuleLibrary lib("in_sound");
    gxtest::ModuleInstance m(lib);
    const bool window = state.range(1) != 0;
    m.open("1," + std::to_string(state.range(0)) + "," + (window ? "" : "N") + ",4");
    Fill();
    const TValueBlock arriving = gxtest::Block(0);
    int output = 1;
    const long news = g_news.load();
    for (auto _ : state) {
        TValueBlock copy = arriving; // the pass's copy, as the host makes it
        const bool sent = m.action(0, output, copy, "", "1|1|");
        benchmark::DoNotOptimize(sent);
        benchmark::DoNotOptimize(copy.Values[10]);
        output = 3 - output;
    }
    CountNews(state, news);
    TValueBlock check = arriving;
    if (!m.action(0, 1, check, "", ""))
        state.SkipWithError("Audio does not record");
}

void LibraryFft(benchmark::State &state)
{
    std::string error;
    auto recording = TRecording::Start(-1, 2, &error);
    if (!recording) {
        state.SkipWithError(error.c_str());
        return;
    }
    Fill();
    static float out[kMaxFftSamples];
    const uint32_t code = (kFft512 + static_cast<uint32_t>(state.range(0))) | kFftIndividual |
                          (state.range(1) ? 0 : kFftNoWindow);
    const long news = g_news.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(recording->GetFft(out, kMaxFftSamples, code));
    CountNews(state, news);
}

} // namespace

BENCHMARK(AudioAction)
    ->ArgNames({"fft", "hann"})
    ->ArgsProduct({{512, 1024, 2048, 4096, 8192}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LibraryFft)
    ->ArgNames({"size_code", "hann"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    char folder[] = "/tmp/bench_sound.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string noise = std::string(folder) + "/noise.wav";
    uint32_t seed = 1;
    gxtest::WriteSoundFile(noise, 44100, 2, 2 * 44100, [&seed](long, int) {
        seed = seed * 1664525u + 1013904223u;
        return 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    });
    setenv(kFileDeviceVariable, noise.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(noise.c_str());
    rmdir(folder);
    return 0;
}
