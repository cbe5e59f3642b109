// MIDI Out through a real MIDI system: values become controller changes and
// notes on change, LED tables, and a controller plugged in again is shown
// every value anew.
#include "error_capture.h"
#include "midi_support.h"

using namespace gxtest;

namespace {

using Message = std::vector<unsigned char>;

// Matches all bytes of a message anywhere in the received list, so neither order nor repeats
// matter. A test that must prove a fresh send clears the list first.
bool Got(MidiPeer &peer, const Message &m)
{
    for (const Message &r : peer.Received())
        if (r == m)
            return true;
    return false;
}

class MidiOut : public MidiSystemTest {};

TEST_P(MidiOut, ValuesGoOutOnChangeAsControllersAndNotesWithLedTables)
{
    MidiPeer peer(Api());
    ModuleLibrary lib("out_midi");
    ModuleInstance m(lib);
    // Channel 2 of the settings shows up as status 0xB1 and 0x91; the third binding's ch10
    // overrides it and gives 0x99.
    m.open(peer.LedsName() + "|2||cc 7|note 56 table 0,1,3,5|note 57 ch10||");
    // Full scale 5119 becomes 127, and 2560, half of the 5120 steps, becomes 64.
    std::vector<uint16_t> in = {5119, 0, 2560};
    ASSERT_TRUE(Until([&] { PassInputs(m, in); }, [&] { return Got(peer, {0xB1, 7, 127}); }));
    EXPECT_TRUE(Until([&] { PassInputs(m, in); }, [&] { return Got(peer, {0x91, 56, 0}) && Got(peer, {0x99, 57, 64}); }));

    // Unchanged values send nothing more.
    peer.ClearReceived();
    for (int i = 0; i < 10; ++i)
        PassInputs(m, in);
    in = {5119, 0, 2561}; // the same MIDI value: still nothing
    PassInputs(m, in);
    // The table's steps: 0..1279 -> 0, 1280..2559 -> 1, 2560..3839 -> 3, 3840.. -> 5.
    const std::pair<uint16_t, unsigned char> steps[] = {{1280, 1}, {3839, 3}, {5119, 5}, {1279, 0}};
    // Each value lands on another step than the one before, so every round is a change. The list
    // was cleared above, so velocity 0 can only come from the last value, 1279.
    for (const auto &[value, velocity] : steps) {
        in[1] = value;
        ASSERT_TRUE(Until([&] { PassInputs(m, in); }, [&] { return Got(peer, {0x91, 56, velocity}); }))
            << value;
    }
    // Covers the unchanged passes as well as the table steps, as nothing was cleared in between.
    for (const Message &r : peer.Received())
        EXPECT_NE(r[1], 7) << "cc 7 did not change and must not be sent";
    // Moving this input at last shows that the binding still works and was silent only because its
    // value stood still.
    in[0] = 0;
    EXPECT_TRUE(Until([&] { PassInputs(m, in); }, [&] { return Got(peer, {0xB1, 7, 0}); }));
}

TEST_P(MidiOut, AControllerPluggedInAgainGetsEveryValue)
{
    MidiPeer peer(Api());
    ModuleLibrary lib("out_midi");
    ModuleInstance m(lib);
    m.open(peer.LedsName() + "|1||cc 20|cc 21");
    const std::vector<uint16_t> in = {5119, 2560};
    ASSERT_TRUE(Until([&] { PassInputs(m, in); }, [&] { return Got(peer, {0xB0, 21, 64}); }));

    // Empties the list so that entry 0 below is the report of the lost connection.
    ClearReportedErrors();
    peer.CloseLeds();
    ASSERT_TRUE(Until([&] { PassInputs(m, in); }, [&] { return !ReportedErrors().empty(); }));
    EXPECT_NE(ReportedErrors()[0].find(peer.LedsName() + " (not connected)"), std::string::npos);
    peer.OpenLeds();
    EXPECT_TRUE(Until([&] { PassInputs(m, in); },
                      [&] { return Got(peer, {0xB0, 20, 127}) && Got(peer, {0xB0, 21, 64}); }));
    // The repeated passes while unplugged and the reconnection add no further report.
    EXPECT_EQ(ReportedErrors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(System, MidiOut, ::testing::Values("jack", "alsa"), SystemName);

} // namespace
