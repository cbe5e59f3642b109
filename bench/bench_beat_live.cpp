// Click-to-beat latency through a real audio server: jackd -d dummy under a name
// of its own, a JACK client playing a 120 BPM click track (the tests' clicks)
// into the graph, the real beatscan recording from that client through
// PortAudio's JACK backend, and a mailbox receiver here that notes when each
// beat message arrives, on JACK's clock. Latency = arrival - the moment the
// click's first sample entered the graph (its frame's time on JACK's clock).
// A beat counts as a hit within +-70 ms of a click; clicks of the first 3 s
// (while the detection settles) are not counted as missed.
// With --dmx the whole road to the lights as well: a private olad (as the DMX
// tests start it, in a network namespace of its own where the machine allows),
// dmxbridge, and the real host headless with a desktop of one Beat module whose
// pulse drives DMX channel 1; a libola client notes when channel 1 turns 255.
//   bench_beat_live [--seconds S] [--mode spec|tracker|aubio|both] [--dmx]
#include <sndfile.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "click_track.h"
#include "gx_audio.h"
#include "gx_mailbox.h"
#include "jack_server.h"
#include "ola_daemon.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBpm = 120.0;
constexpr double kTrackSeconds = 20.0;
constexpr double kFirstClick = 0.25;

std::vector<float> ReadSamples(const std::string &path)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> samples(f ? size_t(info.frames) : 0);
    if (f) {
        samples.resize(size_t(sf_readf_float(f, samples.data(), info.frames)));
        sf_close(f);
    }
    return samples;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

struct TResult {
    std::vector<double> latencies; // ms, hits only
    int beats = 0, extra = 0, missed = 0, clicks = 0;
};

// Arrivals matched against clicks: hits within +-70 ms, extra arrivals, and
// clicks from 3 s after the start that nothing answered.
TResult Match(const std::vector<int64_t> &arrivals, const std::vector<int64_t> &clicks, int64_t started)
{
    TResult r;
    r.beats = int(arrivals.size());
    for (int64_t a : arrivals) {
        int64_t best = INT64_MAX;
        for (int64_t c : clicks)
            if (std::llabs(a - c) < std::llabs(best))
                best = a - c;
        if (std::llabs(best) <= 70000)
            r.latencies.push_back(double(best) / 1000.0);
        else
            ++r.extra;
    }
    for (int64_t c : clicks) {
        if (c < started + 3000000)
            continue;
        ++r.clicks;
        const bool heard = std::any_of(arrivals.begin(), arrivals.end(),
                                       [c](int64_t a) { return std::llabs(a - c) <= 70000; });
        r.missed += !heard;
    }
    return r;
}

void Print(const char *what, const TResult &r)
{
    std::printf("%-14s %6d %6zu %6d %3d/%-3d %8.1f %8.1f %8.1f %8.1f\n", what, r.beats, r.latencies.size(), r.extra,
                r.missed, r.clicks, Percentile(r.latencies, 0), Percentile(r.latencies, 0.5),
                Percentile(r.latencies, 0.9), Percentile(r.latencies, 1));
}

// JACK's clock minus the steady clock (both monotonic; JACK's is the raw one).
int64_t JackMinusSteady()
{
    const int64_t steady = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    return gxtest::JackNow() - steady;
}

// olad, dmxbridge and the host with Beat -> DMX channel 1.
struct TLightRoad {
    std::unique_ptr<gxtest::OlaDaemon> olad;
    std::unique_ptr<gxtest::OlaProbe> probe;
    QProcess bridge, host;
    std::string problem;

    bool Start(const QString &folder)
    {
        olad = std::make_unique<gxtest::OlaDaemon>();
        if (!olad->Start()) {
            problem = "olad cannot run here: " + olad->Reason();
            return false;
        }
        probe = std::make_unique<gxtest::OlaProbe>(olad->Port());
        bool patched = probe->Connect();
        for (int i = 0; patched && i < 100 && !probe->Patch(1, 0, true, 1); ++i) // the Dummy plug-in may still load
            QThread::msleep(100);
        if (!patched || !probe->Register(1)) {
            problem = "the probe client cannot use olad";
            return false;
        }
        QSettings settings(folder + "/config/Glimmerax/Glimmerax.conf", QSettings::IniFormat);
        settings.setValue("LaunchBeatscan", "0");
        settings.setValue("LaunchDmxBridge", "0");
        settings.sync();
        bridge.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bridge.start(GX_BIN_DIR "/dmxbridge", {"--ola-port", QString::number(olad->Port())});
        bridge.waitForStarted();
        // Beat's pulse -> the DMX output's first input; its first channel is 1.
        const QString desktop = folder + "/beat-dmx.gxd";
        QFile f(desktop);
        f.open(QIODevice::WriteOnly);
        f.write("Glimmerax|1.0\r\n2\r\nin_visbeat.dll|20|20|1001|||,||\r\nout_busdmx.dll|20|140|1002|||,||0\r\n"
                "2\r\n1|1\r\n\r\n0\r\n");
        f.close();
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(GX_BIN_DIR "/glimmerax", {"--headless", desktop});
        for (int i = 0; i < 300 && !host.readAllStandardOutput().contains("headless; Ctrl+C stops"); ++i)
            host.waitForReadyRead(100);
        return host.state() == QProcess::Running;
    }
    // Steady-clock times at which channel 1 turned 255, from frame `from` on.
    std::vector<Clock::time_point> Rises(size_t from) const
    {
        std::vector<Clock::time_point> rises;
        const auto frames = probe->Frames();
        uint8_t last = 0;
        for (size_t k = from; k < frames.size(); ++k) {
            const uint8_t level = frames[k].levels.empty() ? 0 : frames[k].levels[0];
            if (level == 255 && last != 255)
                rises.push_back(frames[k].at);
            last = level;
        }
        return rises;
    }
    ~TLightRoad()
    {
        for (QProcess *p : {&host, &bridge})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(10000);
            }
    }
};

// Every click the player played between the two JACK times.
std::vector<int64_t> ClicksBetween(const gxtest::TJackPlayer &player, const std::vector<double> &clickTimes,
                                   uint64_t trackFrames, int64_t started, int64_t ended)
{
    std::vector<int64_t> clicks;
    for (uint64_t loop = 0;; loop += trackFrames) {
        for (double c : clickTimes) {
            const int64_t t = player.TimeOfSample(loop + uint64_t(std::llround(c * 44100)));
            if (t > ended)
                return clicks;
            if (t >= started)
                clicks.push_back(t);
        }
    }
}

// The peer: aubio's live beat tracker (aubiotrack -j, Debian aubio-tools) on the
// same clicks; it marks each beat with a click on its output port, whose start a
// client here notes. Printed beside ours; skipped where aubiotrack is missing.
void RunAubio(const gxtest::TJackServer &server, gxtest::TJackPlayer &player, const std::vector<double> &clickTimes,
              uint64_t trackFrames, double seconds)
{
    const QString program = QStandardPaths::findExecutable("aubiotrack");
    if (program.isEmpty()) {
        std::printf("%-14s (aubiotrack not installed: Debian aubio-tools)\n", "aubio");
        return;
    }
    std::string why;
    auto heard = gxtest::TJackOnsets::Start(server.Name(), "gxheard", 0.05f, &why);
    if (!heard) {
        std::printf("aubio: %s\n", why.c_str());
        return;
    }
    QProcess aubio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JACK_DEFAULT_SERVER", QString::fromStdString(server.Name()));
    env.insert("JACK_NO_START_SERVER", "1");
    aubio.setProcessEnvironment(env);
    aubio.setStandardOutputFile(QProcess::nullDevice());
    aubio.setStandardErrorFile(QProcess::nullDevice());
    aubio.start(program, {"-j"});
    aubio.waitForStarted(5000);
    bool connected = false;
    for (int i = 0; i < 100 && !connected; ++i) {
        connected = player.ConnectTo("aubio:in") > 0 && heard->ConnectFrom("aubio:out_1");
        if (!connected)
            QThread::msleep(50);
    }
    if (!connected) {
        std::printf("aubio: its JACK ports did not appear\n");
        return;
    }
    const int64_t started = gxtest::JackNow();
    QTimer::singleShot(int(seconds * 1000), qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const int64_t ended = gxtest::JackNow();
    aubio.terminate();
    aubio.waitForFinished(5000);
    const std::vector<int64_t> clicks = ClicksBetween(player, clickTimes, trackFrames, started, ended);
    std::vector<int64_t> beats;
    for (int64_t t : heard->Times())
        if (t <= ended)
            beats.push_back(t);
    Print("aubio click out", Match(beats, clicks, started));
}

// One mode: beats at the mailbox, and with road the DMX rises; printed.
void Run(const gxtest::TJackServer &server, gxtest::TJackPlayer &player, const std::vector<double> &clickTimes,
         uint64_t trackFrames, bool tracker, double seconds, TLightRoad *road)
{
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Glimmerax", "Beat Detection");
        s.clear();
        const auto devices = gx::audio::DeviceDescriptions();
        s.setValue("soundcard", int(std::find(devices.begin(), devices.end(), "gxclicks") - devices.begin()));
        s.setValue("soundcardname", "gxclicks");
        s.setValue("tracker", tracker ? 1 : 0);
    }
    std::vector<int64_t> arrivals;
    auto receiver = gx::mailbox::TReceiver::Create("TGlimmeraxBeat", "Glimmerax Beat",
                                                   [&](const gx::mailbox::TMessage &m) {
                                                       if (m.name == "glimmerax_beat" && m.lParam != 0)
                                                           arrivals.push_back(gxtest::JackNow());
                                                   });
    QProcess beatscan;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JACK_DEFAULT_SERVER", QString::fromStdString(server.Name()));
    env.insert("JACK_NO_START_SERVER", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    beatscan.setProcessEnvironment(env);
    beatscan.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const size_t firstFrame = road ? road->probe->FrameCount() : 0;
    const int64_t started = gxtest::JackNow();
    beatscan.start(GX_BIN_DIR "/beatscan", {});
    beatscan.waitForStarted(5000);
    QTimer::singleShot(int(seconds * 1000), qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const int64_t ended = gxtest::JackNow();
    gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0});
    beatscan.waitForFinished(10000);

    const std::vector<int64_t> clicks = ClicksBetween(player, clickTimes, trackFrames, started, ended);
    const char *mode = tracker ? "tracker" : "spec";
    Print((std::string(mode) + " beat").c_str(), Match(arrivals, clicks, started));
    if (road) {
        const int64_t offset = JackMinusSteady();
        std::vector<int64_t> rises;
        for (Clock::time_point t : road->Rises(firstFrame)) {
            const int64_t at = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
            if (at + offset <= ended)
                rises.push_back(at + offset);
        }
        Print((std::string(mode) + " DMX").c_str(), Match(rises, clicks, started));
    }
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 30;
    std::string mode = "both";
    bool dmx = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--mode") && i + 1 < argc)
            mode = argv[++i];
        else if (!std::strcmp(argv[i], "--dmx"))
            dmx = true;
        else {
            std::fprintf(stderr, "usage: bench_beat_live [--seconds S] [--mode spec|tracker|aubio|both] [--dmx]\n");
            return 2;
        }
    }
    const std::string network = dmx ? gxtest::EnterPrivateNetwork() : std::string();
    // Private settings and mailbox folders: nothing of the user's is touched.
    QTemporaryDir dir;
    const QString runtime = dir.path() + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    qunsetenv(gx::audio::kFileDeviceVariable);
    QCoreApplication app(argc, argv);

    std::string why;
    auto server = gxtest::TJackServer::Start(&why);
    if (!server) {
        std::printf("bench_beat_live: skipped, no JACK server: %s\n", why.c_str());
        return 0;
    }
    qputenv("JACK_DEFAULT_SERVER", QByteArray::fromStdString(server->Name()));
    qputenv("JACK_NO_START_SERVER", "1");
    const std::vector<double> clickTimes = ClickTimes(kBpm, kTrackSeconds, kFirstClick);
    const std::string track = (dir.path() + "/clicks.wav").toStdString();
    WriteClickTrack(track, clickTimes, kTrackSeconds);
    const std::vector<float> samples = ReadSamples(track);
    auto player = gxtest::TJackPlayer::Start(server->Name(), "gxclicks", samples, &why);
    if (!player) {
        std::printf("bench_beat_live: %s\n", why.c_str());
        return 1;
    }
    std::printf("== bench_beat_live: jackd -d dummy, 44100 Hz, 256-frame periods (5.8 ms); %.0f BPM clicks, "
                "%.0f s per mode; latency = beat message arrival - click entering the graph\n",
                kBpm, seconds);
    std::unique_ptr<TLightRoad> road;
    if (dmx) {
        std::printf("== DMX: %s\n", network.c_str());
        road = std::make_unique<TLightRoad>();
        if (!road->Start(dir.path())) {
            std::printf("bench_beat_live: no DMX road: %s\n", road->problem.c_str());
            road.reset();
    if (mode == "both" || mode == "aubio")
        RunAubio(*server, *player, clickTimes, samples.size(), seconds);
        }
    }
    std::printf("%-14s %6s %6s %6s %7s %8s %8s %8s %8s %8s\n", "mode, at", "beats", "hits", "extra", "missed", "min",
                "median", "p90", "max", "(ms)");
    for (const char *m : {"spec", "tracker"}) {
        if (mode != "both" && mode != m)
            continue;
        Run(*server, *player, clickTimes, samples.size(), std::string(m) == "tracker", seconds, road.get());
    }
    road.reset();
    if (mode == "both" || mode == "aubio")
        RunAubio(*server, *player, clickTimes, samples.size(), seconds);
    qunsetenv("JACK_DEFAULT_SERVER");
    gx::audio::DeviceDescriptions(); // leave the server before it ends
    return 0;
}
