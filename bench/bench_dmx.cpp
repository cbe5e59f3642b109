// DMX through the bridge, against a private olad (as the DMX tests start it).
//
// 1. Latency: a DMX output module (loaded as the host loads it) gets a changed
//    value in a "pass" every 10 ms; a libola client registered on the output
//    universe notes when the frame with the new level arrives. The time runs
//    from the action call to that arrival, so it includes olad passing the
//    frame on: an upper bound of "handed to olad". Once with one changing input,
//    once with all 32 inputs changing (from the first action of the pass).
// 2. Load: one DMX output module (32 inputs), then 16 (512 inputs: the message
//    names 256 channels, so two inputs share each), every input changing every 10 ms,
//    and at the same time 512-channel frames with every channel changing sent
//    into the input universe at 100 Hz, read back by a DMX input receiver that
//    is drained between passes as in the host. Reports the bridge's CPU share,
//    its memory at the start and the end, the pass rate reached, the posting
//    time per pass (the action calls and the post after the pass), and how long the bridge needs after the load to show the
//    last levels (a queue that grew would show here).
//   bench_dmx [--seconds S]   (load duration, default 60)
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "module_harness.h"
#include "ola_daemon.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace bridge = gx::dmxbridge;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

using benchproc::CpuSeconds;
using benchproc::Percentile;
using benchproc::Pump;
using benchproc::RssKb;

// The level the probe last saw on a channel of universe 1, and when.
bool SeenLevel(gxtest::OlaProbe &probe, size_t from, int channel, int level, Clock::time_point &at)
{
    const auto frames = probe.Frames();
    for (size_t k = from; k < frames.size(); ++k)
        if (frames[k].universe == 1 && frames[k].levels[channel] == level) {
            at = frames[k].at;
            return true;
        }
    return false;
}

// Runs pass() every 10 ms from a precise Qt timer until it answers false; as
// in the host, the event loop runs between two passes.
void RunPasses(const std::function<bool()> &pass)
{
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (!pass())
            loop.quit();
    });
    timer.start();
    loop.exec();
}

// Every input of a DMX module gets value, as a pass pushes a steady source.
void Push(gxtest::ModuleInstance &m, int inputs, const std::function<uint16_t(int)> &value)
{
    for (int input = 1; input <= inputs; ++input) {
        TValueBlock b = gxtest::Block(value(input));
        m.action(input, 0, b);
    }
}

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Report(const char *what, const std::vector<double> &ms)
{
    std::printf("%s: median %.2f ms, p99 %.2f ms, max %.2f ms (%zu changes)\n", what, Percentile(ms, 0.5),
                Percentile(ms, 0.99), Percentile(ms, 1.0), ms.size());
}

// A single change in a pass, the passes around it steady: from the action call
// to the frame with the new level (on the last input's channel).
void SingleChanges(gxtest::ModuleLibrary &lib, gxtest::OlaProbe &probe, int inputs, int rounds)
{
    gxtest::ModuleInstance dmx(lib);
    std::vector<double> ms;
    int level = 1;
    int steady = 0;
    size_t from = probe.FrameCount();
    Clock::time_point start = Clock::now();
    RunPasses([&] {
        Clock::time_point at;
        if (steady == 0 && SeenLevel(probe, from, inputs - 1, level, at)) {
            ms.push_back(Ms(at - start));
            steady = 3; // three steady passes before the next change
        }
        if (steady > 0 && --steady == 0) {
            if (static_cast<int>(ms.size()) == rounds)
                return false;
            level = 1 + static_cast<int>(ms.size()) % 250;
            from = probe.FrameCount();
            start = Clock::now();
        }
        Push(dmx, inputs, [&](int) { return static_cast<uint16_t>(level * 20); });
        return true;
    });
    Report(inputs == 1 ? "single change, 1 input" : "single change, 32 inputs", ms);
}

// All 32 inputs change in every pass: from each pass's first action call to
// the first frame with that pass's level or a later one.
void Streaming(gxtest::ModuleLibrary &lib, gxtest::OlaProbe &probe)
{
    gxtest::ModuleInstance dmx(lib);
    const size_t from = probe.FrameCount();
    std::vector<Clock::time_point> passStart;
    int level = 0;
    RunPasses([&] {
        if (level == 250)
            return false;
        ++level;
        passStart.push_back(Clock::now());
        Push(dmx, 32, [&](int) { return static_cast<uint16_t>(level * 20); });
        return true;
    });
    RunPasses([&] { // until the last level is out
        Clock::time_point at;
        Push(dmx, 32, [&](int) { return static_cast<uint16_t>(level * 20); });
        return !SeenLevel(probe, from, 31, level, at);
    });
    const auto frames = probe.Frames();
    std::vector<double> ms;
    for (size_t p = 0; p < passStart.size(); ++p)
        for (size_t k = from; k < frames.size(); ++k)
            if (frames[k].universe == 1 && frames[k].levels[31] >= p + 1 && frames[k].at >= passStart[p]) {
                ms.push_back(Ms(frames[k].at - passStart[p]));
                break;
            }
    Report("every pass, 32 inputs", ms);
}

void Load(gxtest::ModuleLibrary &lib, gxtest::OlaProbe &probe, qint64 bridgePid, int seconds, int count)
{
    const int inputs = count * 32;
    const int channels = std::min(inputs, 256);
    std::vector<std::unique_ptr<gxtest::ModuleInstance>> modules;
    for (int m = 0; m < count; ++m) {
        modules.push_back(std::make_unique<gxtest::ModuleInstance>(lib));
        modules.back()->open(std::to_string(m * 32));
    }
    uint64_t channelMessages = 0;
    int inputLevel0 = -1;
    auto receiver = gx::mailbox::TReceiver::Create(bridge::kInputClass, bridge::kInputTitle,
                                                   [&](const gx::mailbox::TMessage &m) {
                                                       ++channelMessages;
                                                       if (bridge::ChannelOf(m.lParam) == 0)
                                                           inputLevel0 = bridge::LevelOf(m.lParam);
                                                   });
    // The input universe's sender: a thread of its own, 100 frames a second,
    // every channel changing.
    std::atomic<bool> sending{true};
    std::atomic<int> lastSent{0};
    std::thread sender([&] {
        auto next = Clock::now();
        for (int f = 0; sending; ++f) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
            std::vector<uint8_t> frame(512);
            for (int c = 0; c < 512; ++c)
                frame[c] = static_cast<uint8_t>((f + c) % 256);
            probe.Send(2, frame);
            lastSent = frame[0];
        }
    });
    const auto pushAll = [&](int level) {
        for (auto &m : modules)
            Push(*m, 32, [&](int input) { return static_cast<uint16_t>(((level + input) % 256) * 20); });
    };

    const double cpu0 = CpuSeconds(bridgePid);
    const long rss0 = RssKb(bridgePid);
    const auto start = Clock::now();
    const auto half = start + std::chrono::seconds(seconds) / 2;
    const auto end = start + std::chrono::seconds(seconds);
    long passes = 0;
    double postMs = 0, postCpuMs = 0;
    int level = 0;
    long rssHalf = 0;
    RunPasses([&] {
        level = (level + 1) % 256;
        const auto t0 = Clock::now();
        const double c0 = ThreadCpuMs();
        pushAll(level);
        // The modules post what the pass changed as the event loop runs again
        // after the pass: that post belongs to the pass's cost.
        QCoreApplication::sendPostedEvents();
        postCpuMs += ThreadCpuMs() - c0;
        postMs += Ms(Clock::now() - t0);
        ++passes;
        if (rssHalf == 0 && Clock::now() >= half)
            rssHalf = RssKb(bridgePid);
        return Clock::now() < end;
    });
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(bridgePid) - cpu0;
    const long rss1 = RssKb(bridgePid);
    sending = false;
    sender.join();

    // After the load: how long until the last levels show; a queue that grew
    // would show here. Input first (its sender has stopped), then one more
    // change on every output channel.
    auto stop = Clock::now();
    RunPasses([&] { return inputLevel0 != lastSent && Clock::now() - stop < std::chrono::seconds(5); });
    const double inDrain = Ms(Clock::now() - stop);
    const size_t from = probe.FrameCount();
    stop = Clock::now();
    const int last = (level + 128) % 256;
    const auto allShown = [&] {
        const auto frames = probe.Frames();
        for (size_t k = from; k < frames.size(); ++k) {
            bool all = true;
            for (int c = 0; c < channels && all; ++c)
                all = frames[k].levels[c] == (last + c % 32 + 1) % 256;
            if (all)
                return true;
        }
        return false;
    };
    RunPasses([&] {
        pushAll(last);
        return !allShown() && Clock::now() - stop < std::chrono::seconds(5);
    });
    const double outDrain = Ms(Clock::now() - stop);

    std::printf("load, %d s: %.1f passes/s of %d changing inputs; posting per pass %.2f ms (%.2f ms CPU); "
                "100 input frames/s\n",
                seconds, passes / wall, inputs, postMs / passes, postCpuMs / passes);
    std::printf("  bridge CPU %.1f %% of one core; memory %ld kB at the start, %ld kB half-way, %ld kB at the end\n",
                100.0 * cpu / wall, rss0, rssHalf, rss1);
    std::printf("  %llu channel messages reached the input receiver (%.0f/s)\n",
                static_cast<unsigned long long>(channelMessages), channelMessages / wall);
    std::printf("  after the load: last input level shown after %.1f ms; a new level on all %d output channels "
                "after %.1f ms\n",
                inDrain, channels, outDrain);
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = benchproc::SecondsOption(argc, argv, 60);
    const std::string network = gxtest::EnterPrivateNetwork();
    char folder[] = "/tmp/gx-bench-dmx.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    QDir(folder).mkdir("runtime");
    QDir(folder).mkdir("config");
    QFile::setPermissions(QString(folder) + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", (std::string(folder) + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
    QCoreApplication app(argc, argv);
    std::printf("== bench_dmx: %s\n", network.c_str());

    int rc = 0;
    {
        gxtest::OlaDaemon olad;
        if (!olad.Start()) {
            std::printf("olad cannot run here: %s\n", olad.Reason().c_str());
            QDir(folder).removeRecursively();
            return 0;
        }
        gxtest::OlaProbe probe(olad.Port());
        if (!probe.Connect() || !probe.Patch(1, 0, true, 1) || !probe.Register(1)) {
            std::printf("the probe client cannot use olad\n");
            rc = 1;
        } else {
            QProcess bridgeProcess;
            bridgeProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            bridgeProcess.start(QStringLiteral(GX_BIN_DIR) + "/dmxbridge",
                                {"--ola-port", QString::number(olad.Port())});
            bridgeProcess.waitForStarted();
            const std::string title = bridge::kBridgeTitle;
            while (!gx::mailbox::ReceiverExists(bridge::kBridgeClass, &title))
                Pump(10);
            Pump(300); // connected to olad and registered for its input universe

            gxtest::ModuleLibrary lib("out_busdmx");
            lib.descriptor();
            std::printf("== latency, action call -> frame at a client of olad\n");
            SingleChanges(lib, probe, 1, 200);
            SingleChanges(lib, probe, 32, 200);
            Streaming(lib, probe);
            std::printf("== load\n");
            Load(lib, probe, bridgeProcess.processId(), seconds, 1);
            Load(lib, probe, bridgeProcess.processId(), seconds, 16);
            bridgeProcess.terminate();
            bridgeProcess.waitForFinished(10000);
        }
    }
    QDir(folder).removeRecursively();
    return rc;
}
