// The audio capture library: recording devices listed by description, 44100 Hz
// mono or stereo capture, and FFT magnitudes of the newest samples.
//
// Magnitudes are linear with 1.0 as full scale: a full-scale sine reads about
// 1.0 in its bin, with or without the Hann window.
//
// With GLIMMERAX_AUDIO_FILE=path set, a device that plays that file in real time
// (looping) is added to the list and is the default device (index -1).
//
// Threads: every call from the caller's main thread. The capture callback only
// copies samples into a lock-free ring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define GX_AUDIO_API __attribute__((visibility("default")))
#else
#define GX_AUDIO_API
#endif

namespace gx::audio {

constexpr int kSampleRate = 44100;

// FFT request codes: a size code plus flags.
constexpr uint32_t kFft512 = 0x80000000u;  // 256 bins
constexpr uint32_t kFft1024 = 0x80000001u; // 512 bins
constexpr uint32_t kFft2048 = 0x80000002u; // 1024 bins
constexpr uint32_t kFft4096 = 0x80000003u; // 2048 bins
constexpr uint32_t kFft8192 = 0x80000004u; // 4096 bins
constexpr uint32_t kFftIndividual = 0x10u; // one FFT per channel, bins interleaved
constexpr uint32_t kFftNoWindow = 0x20u;   // no Hann window

// Samples of a request code's FFT (512..8192); 0 for an unknown code.
GX_AUDIO_API int FftSamples(uint32_t code);

// Description of recording device index (0, 1, 2, ...); false past the last one.
GX_AUDIO_API bool DeviceDescription(int index, std::string &description);
GX_AUDIO_API std::vector<std::string> DeviceDescriptions();

// Something that answers FFTs of its newest samples.
class GX_AUDIO_API TSpectrumSource {
public:
    virtual ~TSpectrumSource() = default;
    virtual int Channels() const = 0;
    // Fills out (capacity floats) with the magnitudes the code asks for: bins of
    // channel 1 and 2 interleaved with kFftIndividual, else of the channels' mix.
    // Answers the number of floats written, or -1 on failure. Floats past the
    // answer are left as they were.
    virtual int GetFft(float *out, size_t capacity, uint32_t code) = 0;
};

// A running recording from a device (index -1 = the default device).
class GX_AUDIO_API TRecording : public TSpectrumSource {
public:
    // null with the reason in *error when the device cannot be opened.
    static std::unique_ptr<TRecording> Start(int device, int channels, std::string *error = nullptr);
};

// A sound file read as fast as the caller steps it, for analysis off line
// (any rate or channel count the file reader takes; resampled to 44100 Hz).
class GX_AUDIO_API TFileAnalysis : public TSpectrumSource {
public:
    static std::unique_ptr<TFileAnalysis> Open(const std::string &path, int channels,
                                               std::string *error = nullptr);
    // Moves the newest sample forward; false once the file has ended.
    virtual bool Advance(size_t samples) = 0;
    // Seconds of the newest sample from the start of the file.
    virtual double Position() const = 0;
};

} // namespace gx::audio
