/*
 * Decodes a regular file with libsndfile and hands out interleaved float frames at kSampleRate in
 * one or two channels. Open checks the path, the header and the rate, then passes the open handle
 * and, for a file at another rate, a resampler to the reader object, which frees both. Read either
 * goes straight to ReadFile or feeds its frames through libsamplerate by way of pending_. File
 * position, leftover frames and resampler state live in the object without a lock, so calls on one
 * object must not overlap.
 */
#include "sound_file.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "gx_audio.h"

namespace gx::audio {

namespace {

constexpr size_t kChunk = 1024; // file frames read at a time

class TLibSndFile final : public TSoundFile {
public:
    TLibSndFile(SNDFILE *file, const SF_INFO &info, int channels, SRC_STATE *resampler)
        : TSoundFile(channels), file_(file), fileChannels_(info.channels), resampler_(resampler),
          ratio_(static_cast<double>(kSampleRate) / info.samplerate),
          raw_(kChunk * static_cast<size_t>(info.channels)), pending_(kChunk * static_cast<size_t>(channels))
    {
    }
    ~TLibSndFile() override
    {
        if (resampler_)
            src_delete(resampler_);
        sf_close(file_);
    }

    size_t Read(float *out, size_t frames, bool loop) override
    {
        if (!resampler_)
            return ReadFile(out, frames, loop);
        size_t produced = 0;
        while (produced < frames) {
            // The resampler may take only part of what it is offered, so a new chunk is read only
            // once the last one is used up.
            if (pendingUsed_ == pendingFrames_ && !inputEnded_) {
                pendingFrames_ = ReadFile(pending_.data(), kChunk, loop);
                pendingUsed_ = 0;
                // A short chunk marks the end for good: without loop the file is over, with loop
                // even a rewind gave nothing more.
                inputEnded_ = pendingFrames_ < kChunk;
            }
            SRC_DATA data{};
            data.data_in = pending_.data() + pendingUsed_ * channels_;
            data.input_frames = static_cast<long>(pendingFrames_ - pendingUsed_);
            data.data_out = out + produced * channels_;
            data.output_frames = static_cast<long>(frames - produced);
            data.src_ratio = ratio_;
            data.end_of_input = inputEnded_ ? 1 : 0;
            if (src_process(resampler_, &data) != 0)
                break;
            pendingUsed_ += static_cast<size_t>(data.input_frames_used);
            produced += static_cast<size_t>(data.output_frames_gen);
            // With the input ended the resampler can still hold a tail, so the loop goes on until
            // a call neither takes nor gives frames.
            if (inputEnded_ && data.input_frames_used == 0 && data.output_frames_gen == 0)
                break; // drained
        }
        return produced;
    }

private:
    // Frames of the file at its own rate, mapped to our channels.
    size_t ReadFile(float *out, size_t frames, bool loop)
    {
        size_t done = 0;
        bool rewound = false;
        while (done < frames) {
            // raw_ has room for kChunk frames, so larger requests are read in pieces.
            const size_t want = std::min(frames - done, kChunk);
            const sf_count_t got = sf_readf_float(file_, raw_.data(), static_cast<sf_count_t>(want));
            if (got > 0) {
                Map(raw_.data(), static_cast<size_t>(got), out + done * channels_);
                done += static_cast<size_t>(got);
                // Any frames read allow another rewind, so a short file can wrap many times in one
                // call: 1024 frames from the start of a 100-frame file take ten rewinds.
                rewound = false;
                continue;
            }
            // At the end: go on at the start, unless the start gives nothing either.
            if (!loop || rewound || sf_seek(file_, 0, SEEK_SET) < 0)
                break;
            rewound = true;
        }
        return done;
    }

    void Map(const float *in, size_t frames, float *out) const
    {
        for (size_t f = 0; f < frames; ++f, in += fileChannels_) {
            if (channels_ == 1) {
                // The mean, not the sum, so the mix is never louder than its loudest channel: 0.6
                // and 0.2 give 0.4.
                float sum = 0;
                for (int c = 0; c < fileChannels_; ++c)
                    sum += in[c];
                *out++ = sum / fileChannels_;
            } else {
                *out++ = in[0];
                *out++ = in[fileChannels_ > 1 ? 1 : 0];
            }
        }
    }

    SNDFILE *file_;
    const int fileChannels_;
    SRC_STATE *resampler_; // null when the file is at 44100 Hz
    // Output rate over input rate: 0.91875 for a 48000 Hz file, so 1024 file frames become about
    // 941.
    const double ratio_;
    std::vector<float> raw_;     // one chunk as the file holds it
    std::vector<float> pending_; // mapped frames waiting for the resampler
    size_t pendingFrames_ = 0;
    size_t pendingUsed_ = 0;
    bool inputEnded_ = false;
};

} // namespace

std::unique_ptr<TSoundFile> TSoundFile::Open(const std::string &path, int channels, std::string *error)
{
    auto fail = [&](const std::string &why) -> std::unique_ptr<TSoundFile> {
        if (error)
            *error = why;
        return nullptr;
    };
    const std::string named = "the sound file \"" + path + "\"";
    if (channels != 1 && channels != 2)
        return fail("sound files are read as 1 or 2 channels, not " + std::to_string(channels));
    // Opened without waiting (a FIFO would block until a writer comes) and read
    // only when it is a regular file: a FIFO or device may never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail("cannot read " + named + ": " + std::strerror(errno));
    // Checked on the open descriptor, not the path, so the file examined is the one that is read.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("cannot read " + named + ": it is not a regular file");
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SF_INFO info{};
    // SF_TRUE hands fd over to libsndfile; from here on sf_close ends both, and fd must not be
    // closed separately.
    SNDFILE *file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) // libsndfile has closed fd
        return fail("cannot read " + named + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.frames <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return fail(named + " holds no samples");
    }
    SRC_STATE *resampler = nullptr;
    if (info.samplerate != kSampleRate) {
        // libsamplerate converts by at most 256 times either way; a 100 Hz file would need 441 and
        // is refused.
        if (!src_is_valid_ratio(static_cast<double>(kSampleRate) / info.samplerate)) {
            sf_close(file);
            return fail(named + " has a sample rate of " + std::to_string(info.samplerate) +
                        " Hz, which cannot be converted to 44100 Hz");
        }
        int why = 0;
        // Made for the channels asked for, not those of the file, because Map runs before the
        // resampler.
        resampler = src_new(SRC_SINC_MEDIUM_QUALITY, channels, &why);
        if (!resampler) {
            sf_close(file);
            return fail("cannot convert " + named + " to 44100 Hz: " + src_strerror(why));
        }
    }
    return std::make_unique<TLibSndFile>(file, info, channels, resampler);
}

} // namespace gx::audio
