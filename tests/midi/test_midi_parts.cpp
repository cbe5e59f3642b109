// The parts of the MIDI layer without a MIDI system: the parser (running
// status, real-time bytes inside a message, SysEx), the queue between a port's
// thread and the pass, and the tempo of a clock with jitter.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "midi/midi_event.h"
#include "midi_tempo.h"

using gx::midi::TEvent;
using gx::midi::TKind;

namespace {

std::vector<TEvent> Parse(gx::midi::TParser &p, std::vector<uint8_t> bytes)
{
    std::vector<TEvent> out;
    p.Feed(bytes.data(), bytes.size(), 0, [&](const TEvent &e) { out.push_back(e); });
    return out;
}

TEST(MidiParser, RunningStatusRealTimeSysExAndSystemCommon)
{
    gx::midi::TParser p;
    // A clock between the status and the data of a controller change.
    auto e = Parse(p, {0xB2, 0xF8, 7, 100, 8});
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, TKind::Clock);
    EXPECT_EQ(e[1].kind, TKind::ControlChange);
    EXPECT_EQ(e[1].channel, 3);
    EXPECT_EQ(e[1].number, 7);
    EXPECT_EQ(e[1].value, 100);
    // Running status across deliveries: "8" waits for its value.
    e = Parse(p, {50});
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].number, 8);
    EXPECT_EQ(e[0].value, 50);
    // SysEx (with data bytes that look like a message) goes by unseen and ends
    // running status; active sensing and reset are dropped.
    e = Parse(p, {0xF0, 0x7E, 1, 2, 0xF7, 3, 4, 0xFE, 0xFF});
    EXPECT_TRUE(e.empty());
    // Note-on velocity 0 is a note-off; program change and pressure take one byte.
    e = Parse(p, {0x9F, 60, 0, 0xC0, 5, 6, 0xD1, 90});
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, TKind::NoteOff);
    EXPECT_EQ(e[0].channel, 16);
    EXPECT_EQ(e[1].kind, TKind::ProgramChange);
    EXPECT_EQ(e[1].number, 5);
    EXPECT_EQ(e[2].number, 6); // running status on a one-byte message
    EXPECT_EQ(e[3].kind, TKind::ChannelPressure);
    EXPECT_EQ(e[3].value, 90);
    // 14-bit values: pitch bend and song position (no running status after it).
    e = Parse(p, {0xE0, 0x01, 0x40, 0xF2, 0x10, 0x01, 0x22, 0xFA, 0xFB, 0xFC});
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].value, 8193);
    EXPECT_EQ(e[1].kind, TKind::SongPosition);
    EXPECT_EQ(e[1].value, 0x10 + (1 << 7));
    EXPECT_EQ(e[2].kind, TKind::Start);
    EXPECT_EQ(e[3].kind, TKind::Continue);
    EXPECT_EQ(e[4].kind, TKind::Stop);
}

TEST(MidiQueue, OneWriterOneReaderLoseNothingUntilFullThenCount)
{
    gx::midi::TSpscQueue<TEvent, 1024> q;
    constexpr int kEvents = 200000;
    std::thread writer([&] {
        for (int i = 0; i < kEvents; ++i) {
            TEvent e;
            e.timeNs = static_cast<uint64_t>(i);
            while (!q.Push(e))
                std::this_thread::yield();
        }
    });
    // Pushes that failed were counted as dropped: keep that apart from this count.
    uint64_t next = 0;
    TEvent got[64];
    while (next < kEvents) {
        const size_t n = q.Pop(got, 64);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(got[i].timeNs, next++);
    }
    writer.join();
    const uint64_t droppedWhileFull = q.Dropped();
    TEvent e;
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(q.Push(e));
    EXPECT_FALSE(q.Push(e));
    EXPECT_EQ(q.Dropped(), droppedWhileFull + 1);
}

// Clocks at a tempo with uniform jitter of ±jitterMs on each.
void Feed(gxmidi::TClockTempo &t, double bpm, int clocks, double jitterMs, uint64_t &at, std::mt19937 &rng,
          std::vector<uint32_t> *readings = nullptr)
{
    std::uniform_real_distribution<double> jitter(-jitterMs, jitterMs);
    const double period = 60e9 / (bpm * 24);
    for (int i = 0; i < clocks; ++i) {
        at += static_cast<uint64_t>(period);
        t.Clock(at + static_cast<uint64_t>(jitter(rng) * 1e6 + 5e6));
        if (readings)
            readings->push_back(t.Tempo10());
    }
}

TEST(MidiClockTempo, SteadyUnderJitterAndFollowsAChange)
{
    std::mt19937 rng(31);
    gxmidi::TClockTempo t;
    uint64_t at = 0;
    Feed(t, 120, 48, 2.0, at, rng); // two beats
    EXPECT_NEAR(t.Tempo10(), 1200, 1);
    std::vector<uint32_t> readings;
    Feed(t, 120, 24 * 200, 2.0, at, rng, &readings); // 200 beats: never off by more than 1
    for (uint32_t r : readings)
        ASSERT_NEAR(r, 1200, 1);

    Feed(t, 128, 24 * 4, 2.0, at, rng);
    EXPECT_NEAR(t.Tempo10(), 1280, 1);
    Feed(t, 87.5, 24 * 4, 1.0, at, rng);
    EXPECT_NEAR(t.Tempo10(), 875, 1);

    // A pause of a second: the old clocks do not stretch the new tempo.
    at += 1000000000;
    Feed(t, 174, 48, 1.0, at, rng);
    EXPECT_NEAR(t.Tempo10(), 1740, 1);
}

} // namespace
