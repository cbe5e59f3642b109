// The audio capture library (libglimmerax_audio.so): recording devices listed
// by description, 44100 Hz mono or stereo capture, and FFT magnitudes of the
// newest samples. A library of its own, so that only its users load PortAudio.
//
// Magnitudes are linear with 1.0 as full scale: a full-scale sine centred on a
// bin reads 1.0 in that bin, with or without the Hann window.
//
// With GLIMMERAX_AUDIO_FILE=path set, a device that plays that file in real time
// (looping) is added at the end of the list and is the default device (index -1).
//
// Threads: a TRecording is started, asked and destroyed on one thread (the
// caller's main thread); the capture callback only copies samples into a
// lock-free ring. A TFileAnalysis belongs to the thread that uses it.
#pragma once

#include <cmath>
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
inline constexpr const char *kFileDeviceVariable = "GLIMMERAX_AUDIO_FILE";

// FFT request codes: a size code plus flags.
constexpr uint32_t kFft512 = 0x80000000u;  // 256 bins
constexpr uint32_t kFft1024 = 0x80000001u; // 512 bins
constexpr uint32_t kFft2048 = 0x80000002u; // 1024 bins
constexpr uint32_t kFft4096 = 0x80000003u; // 2048 bins
constexpr uint32_t kFft8192 = 0x80000004u; // 4096 bins
constexpr uint32_t kFftIndividual = 0x10u; // one FFT per channel, bins interleaved
constexpr uint32_t kFftNoWindow = 0x20u;   // no Hann window
constexpr int kMaxFftSamples = 8192;

// Samples of a request code's FFT (512..8192); 0 for a code that is not a size
// code plus the two flags above.
GX_AUDIO_API int FftSamples(uint32_t code);

// The system's level of a magnitude: min(5119, round(preboost x magnitude x 5119)),
// ties to even; worked out in double, where the product of a float magnitude
// is exact enough to round as the true product does (single precision misses
// about one value in 10^4). Negative or not-a-number magnitudes read 0.
inline uint16_t SpectrumLevel(int preboost, float magnitude)
{
    const double v = std::nearbyint(double(preboost) * double(magnitude) * 5119.0);
    return v > 0.0 ? static_cast<uint16_t>(v < 5119.0 ? v : 5119.0) : 0; // NaN fails v > 0
}

// Description of recording device index (0, 1, 2, ...); false past the last one.
GX_AUDIO_API bool DeviceDescription(int index, std::string &description);
// Reads the list anew (a card plugged in or a JACK client started since is in
// it; recordings go on on their devices, wherever the new list puts them).
GX_AUDIO_API std::vector<std::string> DeviceDescriptions();
// Index of the device with that description: in the list as it is, else in the
// list read anew; -1 when there is none.
GX_AUDIO_API int FindDeviceByDescription(const std::string &description);

// Something that answers FFTs of its newest samples.
class GX_AUDIO_API TSpectrumSource {
public:
    virtual ~TSpectrumSource() = default;
    virtual int Channels() const = 0;
    // Frames (one sample per channel) taken in so far.
    virtual uint64_t Frames() const = 0;
    // Fills out with the magnitudes of the newest FftSamples(code) frames (older
    // missing frames count as silence): bins 0..N/2-1 of the channels' mix, or
    // with kFftIndividual bin i of channel c at position i * Channels() + c.
    // Writes at most capacity floats and answers how many it wrote, or -1 for a
    // code it does not know. Floats past the answer are left as they were.
    virtual int GetFft(float *out, size_t capacity, uint32_t code) = 0;
};

// Which step of starting a recording failed: opening the device, or starting
// to record from the opened device.
enum class TRecordingFailure { None, Open, Start };

// A running recording from a device (index -1 = the default device), at 44100 Hz
// with 1 or 2 channels (a mono device gives the same samples on both).
class GX_AUDIO_API TRecording : public TSpectrumSource {
public:
    // null with the reason in *error and the failed step in *failure when the
    // device cannot be opened or does not start recording.
    static std::unique_ptr<TRecording> Start(int device, int channels, std::string *error = nullptr,
                                             TRecordingFailure *failure = nullptr);
};

// A sound file read as fast as the caller steps it, for analysis off line (any
// rate or channel count the file reader takes; resampled to 44100 Hz; more than
// two channels: the first two, or their mix for one).
class GX_AUDIO_API TFileAnalysis : public TSpectrumSource {
public:
    static std::unique_ptr<TFileAnalysis> Open(const std::string &path, int channels,
                                               std::string *error = nullptr);
    // Takes in the next `samples` frames; false when the file ended before all of
    // them were read (those that were are taken in).
    virtual bool Advance(size_t samples) = 0;
    // Seconds of sound taken in so far (Frames() / 44100).
    virtual double Position() const = 0;
};

} // namespace gx::audio
