// Tempo inputs against their peers: Link against a second Link peer (tempo
// change to the module's BPM Value in passes, Phase against the peer's timeline,
// beat pulses against the peer's beats), and OS2L and Pro DJ Link from a
// message sent to the pulse the module would give. Link and Pro DJ Link run in
// a network namespace of this process's own (root); without one they are left
// out. The modules are loaded the way the host loads them.
//   bench_tempo [--seconds S]     S: how long the Link beat comparison runs (default 10)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "link_peer_client.h"
#include "module_harness.h"
#include "net_namespace.h"
#include "reserved_port.h"

namespace {

int64_t Micros()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

double Quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

struct TOut {
    int64_t at = 0;
    bool beat = false;
    uint16_t bpm = 0, phase = 0, peers = 0;
};

// One pass of a source module with `outputs` outputs; Link's five named.
TOut Pass(gxtest::ModuleInstance &m, int outputs)
{
    TOut out;
    out.at = Micros();
    for (int o = 1; o <= outputs; ++o) {
        TValueBlock b = gxtest::Block(0);
        m.action(0, o, b);
        const uint16_t v = b.Values[0];
        if (o == 1)
            out.beat = v == GX_VALUE_MAX;
        if (o == 3)
            out.bpm = v;
        if (o == 4)
            out.phase = v;
        if (o == 5)
            out.peers = v;
    }
    return out;
}

void BenchLink(double seconds)
{
    gxtest::ModuleLibrary lib("in_link");
    gxtest::ModuleInstance link(lib);
    gxtest::TLinkPeer peer(120.0);
    if (peer.Line() != "ready") {
        std::printf("link: the peer did not start\n");
        return;
    }
    int64_t next = Micros();
    auto tick = [&] {
        next += 10000;
        const int64_t wait = next - Micros();
        if (wait > 0)
            usleep(useconds_t(wait));
        return Pass(link, 5);
    };
    int k = 0;
    while (tick().peers != 1 && ++k < 500) {
    }
    std::vector<double> passes;
    for (int trial = 0; trial < 10; ++trial) {
        const int bpm = 121 + trial;
        if (peer.Command("tempo " + std::to_string(bpm)) != "ok")
            return;
        int n = 1;
        while (tick().bpm != bpm * 10 && n < 300)
            ++n;
        passes.push_back(n);
    }
    std::vector<double> phaseMs, beatMs;
    const double periodMs = 60000.0 / 130.0;
    for (int n = 0; n < int(seconds * 100); ++n) {
        const TOut o = tick();
        if (n % 10 == 0) {
            const auto s = peer.StateAt(o.at);
            double d = o.phase / 5120.0 * 4.0 - s.phase;
            d -= 4.0 * std::round(d / 4.0);
            phaseMs.push_back(std::fabs(d) * periodMs);
        }
        if (o.beat) {
            const auto s = peer.StateAt(o.at);
            beatMs.push_back((s.beat - std::round(s.beat)) * periodMs);
        }
    }
    int samePass = 0;
    for (double b : beatMs)
        samePass += std::fabs(b) <= 5.0;
    std::printf("link: tempo change of the peer -> BPM Value: median %.0f passes, max %.0f (10 changes)\n",
                Quantile(passes, 0.5), Quantile(passes, 1.0));
    std::printf("link: Phase against the peer's timeline: median %.3f ms, p95 %.3f ms (%zu samples)\n",
                Quantile(phaseMs, 0.5), Quantile(phaseMs, 0.95), phaseMs.size());
    std::vector<double> absBeat;
    for (double b : beatMs)
        absBeat.push_back(std::fabs(b));
    std::printf("link: beat pulses in the pass of the peer's beat: %d of %zu (offset median %.2f ms, max %.2f ms)\n",
                samePass, beatMs.size(), Quantile(absBeat, 0.5), Quantile(absBeat, 1.0));
}

// From a message sent to the first call of the module that pulses, polled
// every 100 us (what a pass at that moment would give).
template <typename TSend>
void BenchArrival(const char *what, gxtest::ModuleInstance &m, int outputs, TSend send)
{
    std::vector<double> us;
    for (int trial = 0; trial < 200; ++trial) {
        Pass(m, outputs);
        const int64_t t0 = Micros();
        send(trial);
        TOut o;
        do {
            o = Pass(m, outputs);
            if (!o.beat)
                usleep(100);
        } while (!o.beat && Micros() - t0 < 1000000);
        us.push_back(double(o.at - t0));
        usleep(2000);
    }
    std::printf("%s: message -> pulse available: median %.0f us, p99 %.0f us, max %.0f us (200 messages)\n", what,
                Quantile(us, 0.5), Quantile(us, 0.99), Quantile(us, 1.0));
}

void BenchOs2l()
{
    gxtest::ModuleLibrary lib("in_os2l");
    gxtest::ModuleInstance os2l(lib);
    gxtest::ReservedPort port;
    os2l.open(port.Text() + "||");
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port.Number());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        std::printf("os2l: cannot connect\n");
        return;
    }
    usleep(50000);
    BenchArrival("os2l", os2l, 27, [fd](int k) {
        const std::string m = "{\"evt\":\"beat\",\"pos\":" + std::to_string(k) + ",\"bpm\":128.0}";
        (void)!::send(fd, m.data(), m.size(), MSG_NOSIGNAL);
    });
    ::close(fd);
}

void BenchProDJLink()
{
    gxtest::ModuleLibrary lib("in_prodjlink");
    gxtest::ModuleInstance dj(lib);
    dj.open("1");
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    unsigned char p[0x60] = {};
    std::memcpy(p, "Qspt1WmJOL", 10);
    p[0x0a] = 0x28;
    p[0x21] = 1;
    p[0x56] = 0x10; // pitch 0x00100000
    p[0x5a] = 12800 >> 8;
    p[0x5b] = 12800 & 0xff;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(50001);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    BenchArrival("prodjlink", dj, 3, [&](int k) {
        p[0x5c] = static_cast<unsigned char>(k % 4 + 1);
        (void)!::sendto(fd, p, sizeof p, 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
    });
    ::close(fd);
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 10;
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], "--seconds") == 0)
            seconds = std::atof(argv[k + 1]);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("GLIMMERAX_LINK_OFF");
    const std::string why = gxtest::EnterLoopbackNamespace();
    BenchOs2l();
    if (!why.empty()) {
        std::printf("link, prodjlink: left out (%s)\n", why.c_str());
        return 0;
    }
    BenchProDJLink();
    BenchLink(seconds);
    return 0;
}
