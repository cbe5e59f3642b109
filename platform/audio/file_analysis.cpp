// A sound file stepped by the caller as fast as it likes: the same ring and FFTs
// as a recording, filled on the caller's own thread.
#include <vector>

#include "gx_audio.h"
#include "sample_ring.h"
#include "sound_file.h"
#include "spectrum.h"

namespace gx::audio {

namespace {

class TSteppedFile final : public TFileAnalysis {
public:
    // file_ is declared first and so initialised first; the ring, the analyser and the scratch
    // buffer all take their channel count from it.
    explicit TSteppedFile(std::unique_ptr<TSoundFile> file)
        : file_(std::move(file)), ring_(file_->Channels()), analyser_(file_->Channels()),
          scratch_(TSampleRing::kMaxChunk * static_cast<size_t>(file_->Channels()))
    {
    }

    int Channels() const override { return ring_.Channels(); }
    uint64_t Frames() const override { return ring_.Written(); }
    int GetFft(float *out, size_t capacity, uint32_t code) override
    {
        return analyser_.Compute(ring_, out, capacity, code);
    }

    // Moves the file on by that many frames in chunks the scratch buffer can hold. Asking for 0
    // reads nothing and answers true.
    bool Advance(size_t samples) override
    {
        while (samples > 0) {
            const size_t want = std::min(samples, TSampleRing::kMaxChunk);
            const size_t got = file_->Read(scratch_.data(), want, false);
            ring_.Write(scratch_.data(), got, ring_.Channels());
            // A short read means the file has no more to give. What it did deliver is already in
            // the ring, so Frames and Position include it.
            if (got < want)
                return false;
            samples -= got;
        }
        return true;
    }

    // Seconds of sound written to the ring so far, not time on a clock.
    double Position() const override { return static_cast<double>(ring_.Written()) / kSampleRate; }

private:
    std::unique_ptr<TSoundFile> file_;
    TSampleRing ring_;
    TSpectrumAnalyser analyser_;
    std::vector<float> scratch_;
};

} // namespace

std::unique_ptr<TFileAnalysis> TFileAnalysis::Open(const std::string &path, int channels, std::string *error)
{
    std::unique_ptr<TSoundFile> file = TSoundFile::Open(path, channels, error);
    // TSoundFile::Open has been handed error, so nothing is added here.
    if (!file)
        return nullptr;
    return std::make_unique<TSteppedFile>(std::move(file));
}

} // namespace gx::audio
