// A sound file as 44100 Hz frames of one or two channels: read with libsndfile
// (any format and rate it takes), resampled with libsamplerate when the file has
// another rate. More than two channels: the first two, or their mix for mono.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace gx::audio {

class TSoundFile {
public:
    // null with a message naming the file and the problem.
    static std::unique_ptr<TSoundFile> Open(const std::string &path, int channels, std::string *error);
    virtual ~TSoundFile() = default;

    int Channels() const { return channels_; }
    // Reads up to `frames` frames into out (interleaved). With loop, the end of
    // the file goes on at its start and the call always fills out; without, it
    // answers fewer frames at the end and then 0.
    virtual size_t Read(float *out, size_t frames, bool loop) = 0;

protected:
    explicit TSoundFile(int channels) : channels_(channels) {}
    const int channels_;
};

} // namespace gx::audio
