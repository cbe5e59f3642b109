#include "midi_support.h"

#include <unistd.h>

#include <cstdlib>

#include "test_clock.h"

namespace gxtest {

void MidiSystemTest::SetUp()
{
    if (GetParam() == "alsa") {
        if (access("/dev/snd/seq", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine: the ALSA run is skipped";
        setenv("GLIMMERAX_MIDI", "alsa", 1);
        return;
    }
    // One server for the tests of a process, ended when the process ends:
    // libjack keeps process-wide state, which a second server would not meet.
    static std::unique_ptr<JackServer> server;
    static std::string error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        server = std::make_unique<JackServer>();
        if (!server->Start(&error))
            server.reset();
    }
    ASSERT_TRUE(server) << error;
    setenv("GLIMMERAX_MIDI", "jack", 1);
}

std::string SystemName(const ::testing::TestParamInfo<std::string> &info)
{
    return info.param == "alsa" ? "Alsa" : "Jack";
}

MidiPeer::MidiPeer(RtMidi::Api api) : api_(api), client_("gxpeer" + std::to_string(getpid()))
{
    OpenKeys();
    OpenLeds();
}

MidiPeer::~MidiPeer()
{
    CloseKeys();
    CloseLeds();
    // Closed and kept, as TOutRelease keeps the platform's: reachable from here,
    // so the leak checker does not count it.
    static auto *kept = new std::vector<std::unique_ptr<RtMidiOut>>;
    kept->push_back(std::move(keys_));
}

void MidiPeer::OpenKeys()
{
    // The same output again after a close: it keeps the peer's client name.
    if (!keys_)
        keys_ = std::make_unique<RtMidiOut>(api_, client_);
    keys_->openVirtualPort("keys");
}

void MidiPeer::CloseKeys()
{
    // Closed, not destroyed: RtMidi's JACK output frees its buffers before its
    // client stops calling back (see the platform's TOutRelease).
    if (keys_)
        keys_->closePort();
}

void MidiPeer::OpenLeds()
{
    leds_ = std::make_unique<RtMidiIn>(api_, client_ + "l");
    leds_->ignoreTypes(true, false, true);
    leds_->setCallback(&MidiPeer::Arrived, this);
    leds_->openVirtualPort("leds");
}

void MidiPeer::CloseLeds()
{
    if (leds_) {
        leds_->cancelCallback();
        leds_->closePort();
    }
    leds_.reset();
}

void MidiPeer::Send(std::vector<unsigned char> bytes)
{
    keys_->sendMessage(&bytes);
}

void MidiPeer::Arrived(double, std::vector<unsigned char> *message, void *self)
{
    auto *peer = static_cast<MidiPeer *>(self);
    std::lock_guard<std::mutex> lock(peer->mutex_);
    peer->received_.push_back(*message);
    peer->times_.push_back(SteadyNowNs());
}

std::vector<uint64_t> MidiPeer::ReceivedTimes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return times_;
}

uint64_t SteadyNowNs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

std::vector<std::vector<unsigned char>> MidiPeer::Received()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void MidiPeer::ClearReceived()
{
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
    times_.clear();
}

std::vector<uint16_t> Pass(ModuleInstance &m, int outputs, uint64_t stepMs)
{
    AdvanceClockMs(stepMs);
    std::vector<uint16_t> values;
    for (int o = 1; o <= outputs; ++o) {
        TValueBlock b = Block(0);
        m.action(0, o, b);
        values.push_back(b.Values[0]);
    }
    return values;
}

void PassInputs(ModuleInstance &m, const std::vector<uint16_t> &values, uint64_t stepMs)
{
    AdvanceClockMs(stepMs);
    for (size_t i = 0; i < values.size(); ++i) {
        TValueBlock b = Block(values[i]);
        m.action(static_cast<int>(i + 1), 0, b);
    }
}

bool Until(const std::function<void()> &step, const std::function<bool()> &done, int realMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < deadline) {
        AdvanceClockMs(250);
        step();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace gxtest
