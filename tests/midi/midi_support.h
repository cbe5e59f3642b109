// What the MIDI tests share: the MIDI system under test (a private JACK
// server, or the ALSA sequencer where the machine has one), a peer program with
// a source port "keys" and a destination port "leds", and passes of a module
// with the test clock moving, so hot-plug looks happen when a test wants them.
#pragma once

#include <gtest/gtest.h>

#include <RtMidi.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jack_midi_server.h"
#include "module_harness.h"

namespace gxtest {

// The system a test runs on: "jack" or "alsa".
class MidiSystemTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    RtMidi::Api Api() const { return GetParam() == "alsa" ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK; }
};

std::string SystemName(const ::testing::TestParamInfo<std::string> &info);

// The peer: another program's MIDI ports, as a controller's would be.
class MidiPeer {
public:
    explicit MidiPeer(RtMidi::Api api);
    ~MidiPeer();
    std::string KeysName() const { return client_ + ":keys"; } // as a desktop names it
    std::string LedsName() const { return client_ + "l:leds"; }
    void Send(std::vector<unsigned char> bytes);
    void CloseKeys();
    void OpenKeys();
    void CloseLeds();
    void OpenLeds();
    // Messages that arrived on "leds", oldest first.
    std::vector<std::vector<unsigned char>> Received();
    // Arrival (steady clock, ns) of each message Received answers.
    std::vector<uint64_t> ReceivedTimes();
    void ClearReceived();

private:
    static void Arrived(double, std::vector<unsigned char> *message, void *self);
    RtMidi::Api api_;
    std::string client_;
    std::unique_ptr<RtMidiOut> keys_;
    std::unique_ptr<RtMidiIn> leds_;
    std::mutex mutex_;
    std::vector<std::vector<unsigned char>> received_;
    std::vector<uint64_t> times_;
};

uint64_t SteadyNowNs();

// 0..127 as a module's port shows it (0..5119, rounded).
inline uint16_t From7Bit(int v)
{
    return static_cast<uint16_t>((v * 5119 + 63) / 127);
}

// One pass over a source module's outputs: their values, the clock moved by stepMs.
std::vector<uint16_t> Pass(ModuleInstance &m, int outputs, uint64_t stepMs = 10);
// One pass of an output module: each input's block (value per input).
void PassInputs(ModuleInstance &m, const std::vector<uint16_t> &values, uint64_t stepMs = 10);

// Repeats step (a pass, a send ...) every 5 ms with the test clock moving 250 ms,
// until done() or 5 s of real time went by.
bool Until(const std::function<void()> &step, const std::function<bool()> &done, int realMs = 5000);

} // namespace gxtest
