// Many universes through the bridge, and the fixture library's index.
//
// 1. Index: the time from the library's first use to its index being ready,
//    over QLC+'s definitions where qlcplus-data is installed.
// 2. Load: 16 universes x 512 channels, all changing every 10 ms pass: 128
//    Fixture modules (a 64-channel definition of the bench's own, 8 per
//    universe), loaded as the host loads them, driven from a Qt timer with the
//    event loop running between passes, a private olad (as the DMX tests start
//    it), the real dmxbridge and a libola client registered on all 16
//    universes. Channel 1 of each universe carries the pass number (mod 256),
//    so each frame that arrives at the client tells its pass: the time from
//    the pass's first action call to the frame is an upper bound of "handed to
//    olad". Reports the bridge's CPU share and memory at the start and the end.
//   bench_universes [--seconds S]   (load duration, default 20)
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixture_library.h"
#include "bench_process.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "module_harness.h"
#include "ola_daemon.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace bridge = gx::dmxbridge;
constexpr int kUniverses = 16;
constexpr int kPerUniverse = 8;
constexpr int kChannels = 64;

using benchproc::CpuSeconds;
using benchproc::Percentile;
using benchproc::Pump;
using benchproc::RssKb;

void WriteStrip(const QString &folder)
{
    QDir().mkpath(folder);
    QByteArray xml = "<FixtureDefinition><Manufacturer>Bench</Manufacturer><Model>Strip 64</Model>";
    QByteArray mode = "<Mode Name=\"64\">";
    for (int c = 0; c < kChannels; ++c) {
        xml += "<Channel Name=\"C" + QByteArray::number(c) + "\"/>";
        mode += "<Channel>C" + QByteArray::number(c) + "</Channel>";
    }
    QFile f(folder + "/strip.qxf");
    f.open(QIODevice::WriteOnly);
    f.write(xml + mode + "</Mode></FixtureDefinition>");
}

void Load(qint64 bridgePid, gxtest::OlaProbe &probe, int seconds)
{
    gxtest::ModuleLibrary lib("out_fixture");
    lib.descriptor();
    std::vector<std::unique_ptr<gxtest::ModuleInstance>> fixtures;
    for (int u = 1; u <= kUniverses; ++u)
        for (int k = 0; k < kPerUniverse; ++k) {
            fixtures.push_back(std::make_unique<gxtest::ModuleInstance>(lib));
            const std::string text = std::to_string(u) + "|" + std::to_string(1 + k * kChannels) + "|Bench|Strip 64|64";
            fixtures.back()->open(text.c_str());
        }
    probe.ClearFrames();
    std::vector<Clock::time_point> passAt(1); // by pass number, from 1
    const int passes = seconds * 100;
    int pass = 0;
    const double cpu0 = CpuSeconds(bridgePid);
    const long rss0 = RssKb(bridgePid);
    long rssHalf = 0;
    const auto start = Clock::now();
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (pass == passes) {
            loop.quit();
            return;
        }
        ++pass;
        passAt.push_back(Clock::now());
        for (size_t f = 0; f < fixtures.size(); ++f)
            for (int input = 1; input <= kChannels; ++input) {
                const bool marker = f % kPerUniverse == 0 && input == 1;
                const auto v = static_cast<uint16_t>(marker ? (pass % 256) * 20 : (pass * 20 + input * 37) % 5120);
                TValueBlock b = gxtest::Block(v);
                fixtures[f]->action(input, 0, b);
            }
        if (pass == passes / 2)
            rssHalf = RssKb(bridgePid);
    });
    timer.start();
    loop.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(bridgePid) - cpu0;
    Pump(500);
    std::vector<double> latency;
    std::array<int, kUniverses + 1> frames{};
    for (const auto &f : probe.Frames()) {
        if (f.universe < 1 || f.universe > kUniverses || f.levels.empty())
            continue;
        ++frames[f.universe];
        // The frame's pass: the latest one before it that carried its marker.
        const auto after = std::upper_bound(passAt.begin() + 1, passAt.end(), f.at);
        int p = static_cast<int>(after - passAt.begin()) - 1;
        while (p >= 1 && p % 256 != f.levels[0])
            --p;
        if (p >= 1)
            latency.push_back(std::chrono::duration<double, std::milli>(f.at - passAt[static_cast<size_t>(p)]).count());
    }
    int fewest = frames[1], most = frames[1];
    for (int u = 1; u <= kUniverses; ++u) {
        fewest = std::min(fewest, frames[u]);
        most = std::max(most, frames[u]);
    }
    std::printf("load: %d passes in %.1f s (%.1f passes/s), %d fixtures, %d channels changing per pass\n", pass,
                wall, pass / wall, static_cast<int>(fixtures.size()), kUniverses * 512);
    std::printf("bridge CPU %.1f %% of one core; memory %ld / %ld / %ld kB (start / half / end)\n",
                100.0 * cpu / wall, rss0, rssHalf, RssKb(bridgePid));
    std::printf("frames per universe: %d..%d (%.1f..%.1f per second)\n", fewest, most, fewest / wall, most / wall);
    std::printf("pass -> frame at an olad client: median %.2f ms, p99 %.2f ms, max %.2f ms (%zu frames)\n",
                Percentile(latency, 0.5), Percentile(latency, 0.99), Percentile(latency, 1.0), latency.size());
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = benchproc::SecondsOption(argc, argv, 20);
    const std::string network = gxtest::EnterPrivateNetwork();
    char folder[] = "/tmp/gx-bench-universes.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    for (const char *sub : {"runtime", "config", "data"})
        QDir(folder).mkdir(sub);
    QFile::setPermissions(QString(folder) + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", (std::string(folder) + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
    WriteStrip(QString(folder) + "/data/Glimmerax/fixtures/Bench");
    QCoreApplication app(argc, argv);
    std::printf("== bench_universes: %s\n", network.c_str());

    QElapsedTimer index;
    index.start();
    gx::fixtures::TLibrary &library = gx::fixtures::TLibrary::Shared();
    library.Wait();
    std::printf("fixture library: %zu definitions, %zu skipped, indexed in %lld ms (off the main thread)\n",
                library.Entries().size(), library.Skipped().size(), static_cast<long long>(index.elapsed()));

    int rc = 0;
    {
        gxtest::OlaDaemon olad;
        if (!olad.Start()) {
            std::printf("olad cannot run here: %s\n", olad.Reason().c_str());
            QDir(folder).removeRecursively();
            return 0;
        }
        gxtest::OlaProbe probe(olad.Port());
        bool ready = probe.Connect() && probe.Patch(1, 0, true, 1);
        for (int u = 1; u <= kUniverses && ready; ++u)
            ready = probe.Register(static_cast<unsigned>(u));
        if (!ready) {
            std::printf("the probe client cannot use olad\n");
            rc = 1;
        } else {
            QProcess bridgeProcess;
            bridgeProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            bridgeProcess.start(QStringLiteral(GX_BIN_DIR) + "/dmxbridge", {"--ola-port", QString::number(olad.Port())});
            bridgeProcess.waitForStarted();
            const std::string title = bridge::kBridgeTitle;
            while (!gx::mailbox::ReceiverExists(bridge::kBridgeClass, &title))
                Pump(10);
            Pump(300);
            Load(bridgeProcess.processId(), probe, seconds);
            bridgeProcess.terminate();
            bridgeProcess.waitForFinished(10000);
        }
    }
    QDir(folder).removeRecursively();
    return rc;
}
