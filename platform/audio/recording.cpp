// Recordings: a PortAudio input stream, or the sound file device, which plays
// its file into the ring in real time from a thread of its own, as a sound card
// would deliver it.
#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "devices.h"
#include "gx_audio.h"
#include "sample_ring.h"
#include "sound_file.h"
#include "spectrum.h"

namespace gx::audio {

namespace {

// The half both kinds of recording share: a derived class only has to fill ring_, and the frame
// count and FFTs are read from there.
class TRingRecording : public TRecording {
public:
    explicit TRingRecording(int channels) : ring_(channels), analyser_(channels) {}
    int Channels() const override { return ring_.Channels(); }
    uint64_t Frames() const override { return ring_.Written(); }
    int GetFft(float *out, size_t capacity, uint32_t code) override
    {
        return analyser_.Compute(ring_, out, capacity, code);
    }

protected:
    TSampleRing ring_;
    TSpectrumAnalyser analyser_;
};

class TCardRecording final : public TRingRecording, private TOpenStream {
public:
    TCardRecording(int channels) : TRingRecording(channels) {}
    ~TCardRecording() override
    {
        Close();
        if (attached_)
            TPortAudio::Get().Detach(this);
    }

    bool Open(const TDevice &device, std::string *error, TRecordingFailure *failure)
    {
        description_ = device.description;
        const PaError rc = OpenStream(device.portAudio, failure);
        if (rc != paNoError && error)
            *error = "cannot record from \"" + device.description + "\": " + Pa_GetErrorText(rc);
        if (rc == paNoError) {
            TPortAudio::Get().Attach(this);
            attached_ = true;
        }
        return rc == paNoError;
    }

private:
    PaError OpenStream(PaDeviceIndex device, TRecordingFailure *failure)
    {
        *failure = TRecordingFailure::Open;
        const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
        if (!info)
            return paInvalidDevice;
        device_ = device;
        deviceChannels_ = std::min(ring_.Channels(), info->maxInputChannels);
        PaStreamParameters input{};
        input.device = device;
        input.channelCount = deviceChannels_;
        input.sampleFormat = paFloat32;
        input.suggestedLatency = info->defaultLowInputLatency;
        PaError rc = Pa_OpenStream(&stream_, &input, nullptr, kSampleRate, paFramesPerBufferUnspecified,
                                   paClipOff, &TCardRecording::Captured, this);
        if (rc != paNoError) {
            stream_ = nullptr;
            return rc;
        }
        rc = Pa_StartStream(stream_);
        if (rc != paNoError) {
            *failure = TRecordingFailure::Start;
            Pa_CloseStream(stream_);
            stream_ = nullptr;
            return rc;
        }
        *failure = TRecordingFailure::None;
        return paNoError;
    }

    void Close()
    {
        if (stream_ && TPortAudio::Get().JackServerGone(device_))
            stream_ = nullptr; // stopping it would wait for a server that is not there
        if (stream_) {
            Pa_AbortStream(stream_);
            Pa_CloseStream(stream_);
            stream_ = nullptr;
        }
    }

    void CloseForRelisting() override { Close(); }

    // The same device under its description, wherever the new list puts it. A
    // device that has gone records silence, not its last sound.
    void ReopenAfterRelisting() override
    {
        const PaDeviceIndex device = TPortAudio::Get().FindInput(description_);
        TRecordingFailure failure;
        const PaError rc = device == paNoDevice ? paDeviceUnavailable : OpenStream(device, &failure);
        if (rc == paNoError)
            return;
        std::fprintf(stderr, "Audio: \"%s\" no longer records: %s\n", description_.c_str(), Pa_GetErrorText(rc));
        std::vector<float> silence(TSampleRing::kMaxChunk * size_t(ring_.Channels()), 0.0f);
        for (int k = 0; k < kMaxFftSamples; k += int(TSampleRing::kMaxChunk))
            ring_.Write(silence.data(), TSampleRing::kMaxChunk, ring_.Channels());
    }

private:
    // PortAudio's capture thread: copy into the ring, nothing else.
    static int Captured(const void *input, void *, unsigned long frames, const PaStreamCallbackTimeInfo *,
                        PaStreamCallbackFlags, void *self)
    {
        auto *recording = static_cast<TCardRecording *>(self);
        // PortAudio may call without input data; such a buffer adds nothing to the ring.
        if (input)
            recording->ring_.Write(static_cast<const float *>(input), frames, recording->deviceChannels_);
        return paContinue;
    }

    PaStream *stream_ = nullptr;
    PaDeviceIndex device_ = paNoDevice;
    int deviceChannels_ = 1;
    std::string description_;
    bool attached_ = false;
};

// A player thread compares the steady clock with the number of frames already delivered and reads
// whatever is missing from the file. The destructor sets stop_, wakes the thread and joins it, so
// the thread is gone before the file and ring are destroyed.
class TFileRecording final : public TRingRecording {
public:
    // Frames per wake-up of the player: 5.8 ms, a small sound card buffer.
    static constexpr size_t kPeriod = 256;

    // The base class is initialised before the members, so the channel count is read while file
    // still holds the object that file_ then takes over.
    TFileRecording(std::unique_ptr<TSoundFile> file)
        : TRingRecording(file->Channels()), file_(std::move(file)), player_([this] { Play(); })
    {
    }

    using Clock = std::chrono::steady_clock;
    ~TFileRecording() override
    {
        {
            // stop_ changes under the mutex so that the player cannot miss the wake-up between
            // testing it and going to sleep.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        player_.join();
    }

private:
    void Play()
    {
        std::vector<float> scratch(TSampleRing::kMaxChunk * static_cast<size_t>(ring_.Channels()));
        const Clock::time_point start = start_;
        uint64_t due = 0;    // frames that should have been played by now
        uint64_t played = 0; // frames in the ring, and skipped ones
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            // The lock is held only to test stop_ and to wait. Reading happens without it, so the
            // destructor can set stop_ at once, though join still waits for the current pass.
            lock.unlock();
            due = static_cast<uint64_t>(std::chrono::duration<double>(Clock::now() - start).count() * kSampleRate);
            // Far behind (the machine was suspended): go on from now, as a card would.
            if (due > played + kSampleRate)
                played = due - kPeriod;
            // After a late wake-up this catches up in chunks: everything due is delivered, unless
            // the gap exceeded one second and was cut to a single period above.
            while (played < due) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(due - played, TSampleRing::kMaxChunk));
                const size_t got = file_->Read(scratch.data(), n, true);
                ring_.Write(scratch.data(), got, ring_.Channels());
                // Counts the frames asked for, not those received, so a short read still uses up
                // its time. Counting got would spin here forever once reads return nothing.
                played += n;
            }
            // The deadline is reckoned from start, not from the present moment, so delays do not
            // add up: with 1024 frames played, the thread sleeps until frame 1280 is due.
            const auto next = start + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>((played + kPeriod) / double(kSampleRate)));
            lock.lock();
            // The predicate ends the wait at once if stop_ is already set, and sends a spurious
            // wake-up back to sleep.
            wake_.wait_until(lock, next, [this] { return stop_; });
        }
    }

    std::unique_ptr<TSoundFile> file_;
    const Clock::time_point start_ = Clock::now(); // the file's first frame is due now
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread player_; // last: starts when everything above exists
};

} // namespace

std::unique_ptr<TRecording> TRecording::Start(int device, int channels, std::string *error,
                                              TRecordingFailure *failure)
{
    TRecordingFailure ignored;
    TRecordingFailure &step = failure ? *failure : ignored;
    step = TRecordingFailure::Open;
    if (channels != 1 && channels != 2) {
        if (error)
            *error = "recordings have 1 or 2 channels, not " + std::to_string(channels);
        return nullptr;
    }
    TDevice found;
    if (!FindDevice(device, found, error))
        return nullptr;
    if (found.kind == TDevice::TKind::File) {
        std::unique_ptr<TSoundFile> file = TSoundFile::Open(found.filePath, channels, error);
        if (!file)
            return nullptr;
        // The file opened; recording starts only when its sound can be read (a
        // file cut or damaged after its header opens but plays nothing).
        std::vector<float> first(TFileRecording::kPeriod * size_t(channels));
        step = TRecordingFailure::Start;
        if (file->Read(first.data(), TFileRecording::kPeriod, false) == 0) {
            if (error)
                *error = "cannot read the sound of " + found.filePath;
            return nullptr;
        }
        file = TSoundFile::Open(found.filePath, channels, error); // again from its first frame
        if (!file)
            return nullptr;
        step = TRecordingFailure::None;
        return std::make_unique<TFileRecording>(std::move(file));
    }
    auto card = std::make_unique<TCardRecording>(channels);
    if (!card->Open(found, error, &step))
        return nullptr;
    return card;
}

} // namespace gx::audio
