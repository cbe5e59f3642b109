// MIDI Clock in through a real MIDI system: a peer sends start and clocks at
// a tempo in real time; the module's beats, bars, tempo and running state.
#include <atomic>
#include <cmath>

#include "error_capture.h"
#include "midi_support.h"

using namespace gxtest;

namespace {

class MidiClock : public MidiSystemTest {};

TEST_P(MidiClock, BeatsBarsTempoAndRunningFromAPeersClock)
{
    MidiPeer peer(Api());
    ModuleLibrary lib("in_midiclock");
    ModuleInstance m(lib);
    EXPECT_EQ(std::string(m.record->OutputNames), "Beat Pulse|Bar Pulse|BPM Value|Running");
    EXPECT_EQ(m.save(), ""); // every port

    // Until the module reads the peer: a song position message shows it.
    ASSERT_TRUE(Until([&] { peer.Send({0xFA}); }, [&] { return Pass(m, 4)[3] == 5119; }));
    peer.Send({0xFC});
    ASSERT_TRUE(Until([] {}, [&] { return Pass(m, 4)[3] == 0; }));

    // Start, then 8 beats at 240 BPM in real time, passes running meanwhile.
    std::atomic<bool> done{false};
    std::thread sender([&] {
        peer.Send({0xFA});
        const auto period = std::chrono::nanoseconds(60000000000LL / (240 * 24));
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < 24 * 8; ++i) {
            std::this_thread::sleep_until(next);
            peer.Send({0xF8});
            next += period;
        }
        done = true;
    });
    int beats = 0, bars = 0;
    bool wasRunning = false;
    std::vector<uint16_t> v;
    while (!done) {
        v = Pass(m, 4);
        beats += v[0] == 5119;
        bars += v[1] == 5119;
        wasRunning = wasRunning || v[3] == 5119;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sender.join();
    for (int i = 0; i < 10; ++i) { // the last clocks on their way
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        v = Pass(m, 4);
        beats += v[0] == 5119;
        bars += v[1] == 5119;
    }
    EXPECT_TRUE(wasRunning);
    EXPECT_EQ(beats, 8);
    EXPECT_EQ(bars, 2);
    EXPECT_NEAR(v[2], 2400, 2) << "tempo x 10";
    peer.Send({0xFC});
    EXPECT_TRUE(Until([] {}, [&] { return Pass(m, 4)[3] == 0; }));
}

TEST_P(MidiClock, ANamedPortThatIsMissingSaysSo)
{
    ModuleLibrary lib("in_midiclock");
    ModuleInstance m(lib);
    ClearReportedErrors();
    m.open("Drum Machine");
    ASSERT_TRUE(Until([&] { Pass(m, 4); }, [&] { return !ReportedErrors().empty(); }));
    EXPECT_NE(ReportedErrors()[0].find("Drum Machine (not connected)"), std::string::npos);
    EXPECT_EQ(m.save(), "Drum Machine");
}

INSTANTIATE_TEST_SUITE_P(System, MidiClock, ::testing::Values("jack", "alsa"), SystemName);

} // namespace

namespace {

class MidiClockOut : public MidiSystemTest {};

// The indexes of clocks in messages after the first start.
std::vector<size_t> ClocksAfterStart(const std::vector<std::vector<unsigned char>> &got)
{
    std::vector<size_t> clocks;
    bool started = false;
    for (size_t i = 0; i < got.size(); ++i) {
        started = started || got[i] == std::vector<unsigned char>{0xFA};
        if (started && got[i] == std::vector<unsigned char>{0xF8})
            clocks.push_back(i);
    }
    return clocks;
}

TEST_P(MidiClockOut, ClockAtTheTempoStartStopAndBeatsInPhaseWithTheBeatInput)
{
    MidiPeer peer(Api());
    ModuleLibrary lib("out_midiclock");
    ModuleInstance m(lib);
    EXPECT_EQ(std::string(m.record->InputNames), "BPM|Run|Beat");
    m.open(peer.LedsName());
    // Until the port is open, then start at 120 BPM.
    ASSERT_TRUE(Until([&] { PassInputs(m, {1200, 0, 0}); }, [&] { return !peer.Received().empty(); }));
    peer.ClearReceived();
    PassInputs(m, {1200, 5119, 0});
    // A beat on the Beat input a tenth of a beat after the start: the clock
    // stretches its next 20 periods or so (an eighth of a period each at most).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t beatAt = SteadyNowNs();
    PassInputs(m, {1200, 5119, 5119});
    PassInputs(m, {1200, 5119, 0});
    // Four beats more, with passes going on (10 ms apart, as the host's).
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PassInputs(m, {1200, 5119, 0});
    }
    auto got = peer.Received();
    auto times = peer.ReceivedTimes();
    const std::vector<size_t> clocks = ClocksAfterStart(got);
    ASSERT_GE(clocks.size(), 24u * 3 + 1) << "clocks after start";
    // The tempo: the mean period of the last two beats is 60 s / (120 x 24).
    const size_t last = clocks.size() - 1;
    const double meanMs = static_cast<double>(times[clocks[last]] - times[clocks[last - 48]]) / 48 / 1e6;
    EXPECT_NEAR(meanMs, 60000.0 / (120 * 24), 0.1);
    // The beats moved into phase: a late beat start lies a whole number of
    // beats after the Beat pulse (within a JACK period, a pass, and one clock
    // that a busy machine may have made the sending thread start again from).
    const size_t lastBoundary = clocks[(last / 24) * 24];
    const double beatsAfter = static_cast<double>(times[lastBoundary] - beatAt) / 500e6;
    EXPECT_NEAR(beatsAfter, std::round(beatsAfter), 0.05) << beatsAfter;

    PassInputs(m, {1200, 0, 0});
    EXPECT_TRUE(Until([&] { PassInputs(m, {1200, 0, 0}); },
                      [&] {
                          for (const auto &r : peer.Received())
                              if (r == std::vector<unsigned char>{0xFC})
                                  return true;
                          return false;
                      }));
}

INSTANTIATE_TEST_SUITE_P(System, MidiClockOut, ::testing::Values("jack", "alsa"), SystemName);

} // namespace
