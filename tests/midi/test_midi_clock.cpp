// MIDI Clock in through a real MIDI system: a peer sends start and clocks at
// a tempo in real time; the module's beats, bars, tempo and running state.
#include <atomic>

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
