// The sample ring's hand-over, one thread at a time: what a reader of N frames
// gets and when it may trust it. The writer may be storing up to kMaxChunk
// frames past what it published, so a copy that reaches into those slots is
// not to be trusted even when nobody wrote meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "audio/sample_ring.h"

namespace {

using gx::audio::TSampleRing;

// Writes frames numbered from `from` on (left = n, right = -n).
void WriteNumbered(TSampleRing &ring, uint64_t from, size_t frames)
{
    std::vector<float> block(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        block[2 * f] = static_cast<float>(from + f);
        block[2 * f + 1] = -static_cast<float>(from + f);
    }
    ring.Write(block.data(), frames, 2);
}

TEST(SampleRing, AReaderMayTrustACopyThatStaysOutOfTheWritersReach)
{
    constexpr size_t kLongest = TSampleRing::kCapacity - TSampleRing::kMaxChunk;
    struct Case {
        const char *name;
        uint64_t written;
        size_t frames;
        bool trusted;
    } cases[] = {
        {"a short read", 100000, 1024, true},
        {"the longest read the ring promises", 100000, kLongest, true},
        {"one frame more reaches the chunk being written", 100000, kLongest + 1, false},
        {"the whole ring", 100000, TSampleRing::kCapacity, false},
        {"the longest read before the ring went round once", kLongest, kLongest, true},
        {"one more than the ring holds yet, when it has never gone round", 1000, 1001, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSampleRing ring(2);
        for (uint64_t at = 0; at < c.written;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(c.written - at, 3000));
            WriteNumbered(ring, at, n);
            at += n;
        }
        ASSERT_EQ(ring.Written(), c.written);
        std::vector<float> out(c.frames * 2, 99.0f);
        EXPECT_EQ(ring.ReadNewest(out.data(), c.frames), c.trusted);
        if (!c.trusted)
            continue;
        // The newest frames in order, silence before the first frame written.
        const uint64_t first = c.written - std::min<uint64_t>(c.written, c.frames);
        const size_t silent = c.frames - static_cast<size_t>(c.written - first);
        for (size_t f = 0; f < c.frames; ++f) {
            const float want = f < silent ? 0.0f : static_cast<float>(first + (f - silent));
            ASSERT_EQ(out[2 * f], want) << "frame " << f;
            ASSERT_EQ(out[2 * f + 1], -want) << "frame " << f;
        }
    }
}

TEST(SampleRing, MonoFillsBothChannelsAndALongWritePublishesInChunks)
{
    TSampleRing ring(2);
    const std::vector<float> mono(3 * TSampleRing::kMaxChunk + 5, 0.25f);
    ring.Write(mono.data(), mono.size(), 1);
    EXPECT_EQ(ring.Written(), mono.size());
    std::vector<float> out(2 * 8);
    ASSERT_TRUE(ring.ReadNewest(out.data(), 8));
    for (float v : out)
        EXPECT_EQ(v, 0.25f);
}

} // namespace
