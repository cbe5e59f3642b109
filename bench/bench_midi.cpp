// MIDI and its clock, against a private JACK server (dummy driver) and a peer
// program in this process:
//   latency   a peer sends 1000 controller changes a second; passes run every
//             10 ms; how many passes after its arrival each value shows, and
//             whether the last value of the run shows (no growing queue)
//   tempo     MIDI Clock's tempo after 2 beats of a 120 BPM clock with +-2 ms
//             jitter on every clock (simulated times, 1000 runs)
//   clockout  MIDI Clock Out at 120 BPM: the period as the peer receives it
// bench_midi [seconds of the latency run, default 10] [JACK period frames, default 64]
#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "jack_midi_server.h"
#include "midi_tempo.h"
#include "module_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1))];
}

void Latency(int seconds)
{
    RtMidiOut peer(RtMidi::UNIX_JACK, "benchpeer");
    peer.openVirtualPort("keys");
    gxtest::ModuleLibrary lib("in_midi");
    gxtest::ModuleInstance m(lib);
    m.open("benchpeer:keys|any||cc 1|cc 2");
    // Until the port is open.
    for (int i = 0; i < 300; ++i) {
        std::vector<unsigned char> probe = {0xB0, 2, 99};
        peer.sendMessage(&probe);
        TValueBlock b = gxtest::Block(0);
        m.action(0, 2, b);
        m.action(0, 1, b);
        m.action(0, 2, b);
        if (b.Values[0] == (99 * 5119 + 63) / 127)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::mutex mutex;
    std::vector<std::pair<Clock::time_point, int>> sent; // time, value sent
    std::atomic<bool> done{false};
    std::thread sender([&] {
        auto next = Clock::now();
        const int total = seconds * 1000;
        for (int i = 0; i < total; ++i) {
            std::this_thread::sleep_until(next);
            const int v = i % 128;
            std::vector<unsigned char> msg = {0xB0, 1, static_cast<unsigned char>(v)};
            {
                std::lock_guard<std::mutex> lock(mutex);
                sent.emplace_back(Clock::now(), v);
            }
            peer.sendMessage(&msg);
            next += std::chrono::milliseconds(1);
        }
        done = true;
    });
    // Passes every 10 ms: each value shown is matched to the newest send of it.
    std::vector<double> passesLate;
    auto nextPass = Clock::now();
    int lastShown = -1;
    size_t matched = 0;
    while (!done) {
        std::this_thread::sleep_until(nextPass);
        nextPass += std::chrono::milliseconds(10);
        TValueBlock b = gxtest::Block(0);
        m.action(0, 1, b);
        const int shown = (b.Values[0] * 127 + 2559) / 5119;
        const auto now = Clock::now();
        if (shown == lastShown)
            continue;
        lastShown = shown;
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t k = sent.size(); k-- > matched;) {
            if (sent[k].second == shown) {
                passesLate.push_back(std::floor(std::chrono::duration<double, std::milli>(now - sent[k].first).count() / 10.0));
                matched = k;
                break;
            }
        }
    }
    sender.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TValueBlock b = gxtest::Block(0);
    m.action(0, 1, b);
    const int lastSent = (seconds * 1000 - 1) % 128;
    std::printf("latency: %d s at 1000 CC/s, %zu value changes seen; passes after sending: p50 %.0f, p99 %.0f, max %.0f; "
                "last value shown: %s\n",
                seconds, passesLate.size(), Percentile(passesLate, 0.5), Percentile(passesLate, 0.99),
                Percentile(passesLate, 1.0), b.Values[0] == (lastSent * 5119 + 63) / 127 ? "yes" : "NO");
}

void Tempo()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-2.0, 2.0);
    std::vector<double> errors;
    for (int run = 0; run < 1000; ++run) {
        gxmidi::TClockTempo t;
        double at = 1e9;
        for (int i = 0; i < 48; ++i) {
            at += 60e9 / (120 * 24);
            t.Clock(static_cast<uint64_t>(at + jitter(rng) * 1e6));
        }
        errors.push_back(std::fabs(t.Tempo10() / 10.0 - 120.0));
    }
    std::printf("tempo: 120 BPM, +-2 ms jitter, after 2 beats: |error| p50 %.2f, p99 %.2f, max %.2f BPM\n",
                Percentile(errors, 0.5), Percentile(errors, 0.99), Percentile(errors, 1.0));
}

void ClockOut(int periodFrames)
{
    std::mutex mutex;
    std::vector<Clock::time_point> times;
    RtMidiIn peer(RtMidi::UNIX_JACK, "benchclock");
    peer.ignoreTypes(true, false, true);
    struct Ctx {
        std::mutex *mutex;
        std::vector<Clock::time_point> *times;
    } ctx{&mutex, &times};
    peer.setCallback(
        [](double, std::vector<unsigned char> *msg, void *c) {
            auto *x = static_cast<Ctx *>(c);
            if (!msg->empty() && (*msg)[0] == 0xF8) {
                std::lock_guard<std::mutex> lock(*x->mutex);
                x->times->push_back(Clock::now());
            }
        },
        &ctx);
    peer.openVirtualPort("clock");
    gxtest::ModuleLibrary lib("out_midiclock");
    gxtest::ModuleInstance m(lib);
    m.open("benchclock:clock");
    auto pass = [&](uint16_t run) {
        TValueBlock bpm = gxtest::Block(1200), r = gxtest::Block(run);
        m.action(1, 0, bpm);
        m.action(2, 0, r);
    };
    for (int i = 0; i < 1100; ++i) { // 11 s of passes: the port opens, then 10 s of clock
        pass(5119);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pass(0);
    std::vector<double> deviation;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 48; i < times.size(); ++i) // from the third beat on
            deviation.push_back(std::fabs(std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count() -
                                          60000.0 / (120 * 24)));
    }
    std::printf("clockout: 120 BPM over JACK (period %d frames = %.2f ms), %zu periods: |period - 20.833 ms| "
                "p50 %.3f, p99 %.3f, max %.3f ms\n",
                periodFrames, periodFrames / 48.0, deviation.size(), Percentile(deviation, 0.5),
                Percentile(deviation, 0.99), Percentile(deviation, 1.0));
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int period = argc > 2 ? std::atoi(argv[2]) : 64;
    gxtest::JackServer jack;
    std::string error;
    if (!jack.Start(&error, period)) {
        std::fprintf(stderr, "bench_midi: %s\n", error.c_str());
        return 1;
    }
    setenv("GLIMMERAX_MIDI", "jack", 1);
    Tempo();
    Latency(seconds);
    ClockOut(period);
    return 0;
}
