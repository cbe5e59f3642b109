// The newest captured samples: one writer (the capture callback or the file
// player) and one reader (the thread asking for FFTs), without locks. The writer
// stores frames and then publishes its frame count; the reader copies the newest
// frames and checks afterwards that none of them was overwritten meanwhile.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace gx::audio {

class TSampleRing {
public:
    // Frames the ring holds; a power of two, far more than the largest FFT, so a
    // reader is never overtaken unless it stalls for most of a second.
    static constexpr size_t kCapacity = 32768;
    // The writer publishes at least every this many frames.
    static constexpr size_t kMaxChunk = 4096;

    explicit TSampleRing(int channels)
        : channels_(channels), samples_(new float[kCapacity * static_cast<size_t>(channels)]())
    {
    }

    int Channels() const { return channels_; }
    uint64_t Written() const { return written_.load(std::memory_order_acquire); }

    // Writer side: appends frames of inChannels interleaved samples. Channel c
    // takes input channel min(c, inChannels - 1), so mono fills both of a stereo
    // ring. No allocation, no lock, no system call: safe in a capture callback.
    void Write(const float *in, size_t frames, int inChannels)
    {
        uint64_t at = written_.load(std::memory_order_relaxed);
        while (frames > 0) {
            const size_t chunk = std::min(frames, kMaxChunk);
            for (size_t f = 0; f < chunk; ++f) {
                float *slot = samples_.get() + ((at + f) & (kCapacity - 1)) * channels_;
                const float *frame = in + f * inChannels;
                for (int c = 0; c < channels_; ++c)
                    slot[c] = frame[std::min(c, inChannels - 1)];
            }
            at += chunk;
            in += chunk * inChannels;
            frames -= chunk;
            written_.store(at, std::memory_order_release);
        }
    }

    // Reader side: copies the newest `frames` frames (at most kCapacity - kMaxChunk),
    // interleaved, into out; frames from before the start read as silence.
    // Answers false when the writer overtook the copy (try again).
    bool ReadNewest(float *out, size_t frames) const
    {
        const uint64_t end = written_.load(std::memory_order_acquire);
        const uint64_t first = end - std::min<uint64_t>(end, frames);
        const size_t silent = frames - static_cast<size_t>(end - first);
        std::fill(out, out + silent * channels_, 0.0f);
        float *to = out + silent * channels_;
        for (uint64_t f = first; f < end; ++f) {
            const float *slot = samples_.get() + (f & (kCapacity - 1)) * channels_;
            for (int c = 0; c < channels_; ++c)
                *to++ = slot[c];
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        // Frames up to `now` are stored and the writer may be storing up to
        // kMaxChunk more: every slot we read must lie outside that reach.
        const uint64_t now = written_.load(std::memory_order_relaxed);
        return now + kMaxChunk <= first + kCapacity;
    }

private:
    const int channels_;
    std::unique_ptr<float[]> samples_;
    std::atomic<uint64_t> written_{0};
};

} // namespace gx::audio
