// MIDI In through a real MIDI system: a peer program's port, found by name,
// each kind of message to its output, channels, running status, learn, and a
// port that goes away and comes back.
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "error_capture.h"
#include "midi_support.h"
#include "panel_support.h"

using namespace gxtest;

namespace {

constexpr int kOutputs = 16;

// The value an output reaches once the message is sent over and over.
bool Reaches(MidiPeer &peer, ModuleInstance &m, std::vector<unsigned char> message, int output, uint16_t value)
{
    std::vector<uint16_t> v;
    return Until([&] { peer.Send(message); v = Pass(m, kOutputs); }, [&] { return v[output - 1] == value; });
}

std::string Settings(const std::string &port, const std::string &channel, const std::vector<std::string> &bindings)
{
    std::string s = port + "|" + channel + "|";
    for (int k = 0; k < kOutputs; ++k)
        s += "|" + (k < static_cast<int>(bindings.size()) ? bindings[k] : std::string());
    return s;
}

class MidiIn : public MidiSystemTest {};

TEST_P(MidiIn, EveryKindOfMessageDrivesItsOutputOnItsChannel)
{
    MidiPeer peer(Api());
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    m.open(Settings(peer.KeysName(), "any",
                    {"cc 7", "cc 7 ch2", "note 60", "note 61 onoff", "pc", "bend", "pressure", "cc 8 ch16"}));
    // The first message through also shows that the port was found by its name.
    ASSERT_TRUE(Reaches(peer, m, {0xB0, 7, 100}, 1, From7Bit(100)));

    struct Case {
        std::vector<unsigned char> message;
        int output;
        uint16_t value;
    };
    const Case cases[] = {
        {{0xB1, 7, 127}, 2, 5119},       // cc 7 on channel 2 moves the ch2 binding...
        {{0xB0, 7, 0}, 1, 0},            // ...and the any-channel one
        {{0x90, 60, 64}, 3, From7Bit(64)},
        {{0x90, 60, 0}, 3, 0},           // note-on velocity 0 is a note-off
        {{0x90, 61, 1}, 4, 5119},        // on/off: any velocity is on
        {{0x80, 61, 90}, 4, 0},
        {{0xC3, 42}, 5, From7Bit(42)},   // program change on channel 4, any channel
        {{0xE0, 0x7F, 0x7F}, 6, 5119},   // 14-bit pitch bend: the top
        {{0xE0, 0x00, 0x40}, 6, (8192 * 5119 + 8191) / 16383}, // centre
        {{0xD0, 33}, 7, From7Bit(33)},
        {{0xBF, 8, 127}, 8, 5119},       // channel 16
    };
    for (const Case &c : cases)
        EXPECT_TRUE(Reaches(peer, m, c.message, c.output, c.value)) << "output " << c.output;

    // Channel 1 does not move a channel 2 binding: send, then a marker that
    // does arrive, so the first one surely came too.
    const uint16_t before = Pass(m, kOutputs)[1];
    peer.Send({0xB0, 7, 55});
    ASSERT_TRUE(Reaches(peer, m, {0xBF, 8, 3}, 8, From7Bit(3)));
    EXPECT_EQ(Pass(m, kOutputs)[1], before);
}

TEST_P(MidiIn, RunningStatusSysExAndTheLastValueOfABurst)
{
    MidiPeer peer(Api());
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    m.open(Settings(peer.KeysName(), "1", {"cc 7", "cc 9"}));
    ASSERT_TRUE(Reaches(peer, m, {0xB0, 7, 1}, 1, From7Bit(1)));

    // Data bytes without their status byte continue the last message.
    peer.Send({0xB0, 9, 10});
    peer.Send({9, 20});
    ASSERT_TRUE(Reaches(peer, m, {9, 30}, 2, From7Bit(30)));
    // SysEx in between is dropped without harm.
    peer.Send({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    ASSERT_TRUE(Reaches(peer, m, {0xB0, 7, 77}, 1, From7Bit(77)));

    // A burst between two passes: the output holds the last value of it.
    for (int v = 0; v < 128; ++v)
        peer.Send({0xB0, 7, static_cast<unsigned char>(v)});
    peer.Send({0xB0, 9, 1}); // marker: once it is read, the burst is too
    std::vector<uint16_t> v;
    ASSERT_TRUE(Until([&] { v = Pass(m, kOutputs); }, [&] { return v[1] == From7Bit(1); }));
    EXPECT_EQ(v[0], From7Bit(127));
}

TEST_P(MidiIn, LearnBindsTheNextControlMoved)
{
    EnsureApplication();
    MidiPeer peer(Api());
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    m.open(Settings(peer.KeysName(), "any", {}));
    QWidget window;
    lib.show(m.record, &window);
    auto *learn = window.findChild<QPushButton *>("learn3");
    ASSERT_NE(learn, nullptr);
    learn->click();
    // A note's release cannot bind; the controller moved next does.
    ASSERT_TRUE(Until([&] { peer.Send({0x84, 70, 0}); peer.Send({0xB4, 21, 99}); Pass(m, kOutputs); },
                      [&] { return m.save().find("|cc 21 ch5|") != std::string::npos; }))
        << m.save();
    EXPECT_EQ(m.save(), Settings(peer.KeysName(), "any", {"", "", "cc 21 ch5"}));
    EXPECT_TRUE(Reaches(peer, m, {0xB4, 21, 127}, 3, 5119));
    // Only that port learned; the others stay free.
    EXPECT_EQ(Pass(m, kOutputs)[0], 0);
    lib.hide(m.record);
}

TEST_P(MidiIn, APortThatGoesAwayIsReportedOnceAndReopenedWhenItReturns)
{
    MidiPeer peer(Api());
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    const std::string settings = Settings(peer.KeysName(), "any", {"cc 7"});
    m.open(settings);
    ASSERT_TRUE(Reaches(peer, m, {0xB0, 7, 64}, 1, From7Bit(64)));
    ClearReportedErrors();

    peer.CloseKeys();
    const std::string lost = "EMidiError: MIDI In: " + peer.KeysName() + " (not connected)";
    ASSERT_TRUE(Until([&] { Pass(m, kOutputs); }, [&] { return !ReportedErrors().empty(); }));
    for (int i = 0; i < 20; ++i) // many more looks: still one report
        Pass(m, kOutputs, 1000);
    ASSERT_EQ(ReportedErrors().size(), 1u);
    EXPECT_NE(ReportedErrors()[0].find(lost), std::string::npos) << ReportedErrors()[0];
    EXPECT_EQ(Pass(m, kOutputs)[0], From7Bit(64)); // the value holds
    EXPECT_EQ(m.save(), settings);                 // nothing lost

    peer.OpenKeys();
    EXPECT_TRUE(Reaches(peer, m, {0xB0, 7, 3}, 1, From7Bit(3)));
}

TEST_P(MidiIn, APortThatDoesNotExistSaysSoAndKeepsTheDesktop)
{
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    ClearReportedErrors();
    const std::string settings = Settings("No Such Controller", "3", {"cc 1", "note 36 onoff =Pad"});
    m.open(settings);
    ASSERT_TRUE(Until([&] { Pass(m, kOutputs); }, [&] { return !ReportedErrors().empty(); }));
    EXPECT_NE(ReportedErrors()[0].find("No Such Controller (not connected)"), std::string::npos);
    EXPECT_EQ(m.save(), settings);
    EXPECT_EQ(std::string(m.record->OutputNames).rfind("Output 1|Pad|Output 3|", 0), 0u);
}

TEST_P(MidiIn, AControllerPluggedInAfterTheDesktopLoadedIsOpenedAtTheNextLook)
{
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    const std::string keys = "gxpeer" + std::to_string(getpid()) + ":keys"; // the peer's name, before it exists
    m.open(Settings(keys, "any", {"cc 7"}));
    for (int i = 0; i < 3; ++i)
        Pass(m, kOutputs, 1000);
    // The keeper thread serves the last look asked for before the port appears.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    MidiPeer peer(Api());
    ASSERT_EQ(peer.KeysName(), keys);
    // Looks come at most once a second of the module's clock: within 0.9 s of
    // the last one the new port stays closed however many passes run.
    for (int i = 0; i < 30; ++i) {
        peer.Send({0xB0, 7, 90});
        ASSERT_EQ(Pass(m, kOutputs, 30)[0], 0) << "looked again after " << (i + 1) * 30 << " ms";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Reaches(peer, m, {0xB0, 7, 90}, 1, From7Bit(90)));
}

TEST_P(MidiIn, EveryPortWithAnEmptyPortName)
{
    MidiPeer peer(Api());
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    m.open(Settings("", "any", {"cc 7"}));
    EXPECT_TRUE(Reaches(peer, m, {0xB0, 7, 11}, 1, From7Bit(11)));
}

INSTANTIATE_TEST_SUITE_P(System, MidiIn, ::testing::Values("jack", "alsa"), SystemName);

} // namespace
