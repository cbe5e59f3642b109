// The Link module through its exports against a second real Link peer
// (link_peer, built with the same Link headers) in a network namespace of the
// test's own: loopback up with multicast and nothing else, so no Link traffic
// leaves this process's namespace. Tempo proposed on either side is read on
// the other, beats and phase line up with the peer's timeline, and a peer that
// leaves is seen.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "module_harness.h"
#include "link_peer_client.h"
#include "net_namespace.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Link's clock: the same on every process of the machine.
int64_t LinkMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct TPassOut {
    int64_t at = 0; // Link time just before the pass
    bool beat = false, bar = false;
    uint16_t bpm = 0, phase = 0, peers = 0;
};

class LinkSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = gxtest::EnterLoopbackNamespace();
        if (!why.empty())
            GTEST_SKIP() << "Link peers need a network namespace of their own: " << why;
        unsetenv("GLIMMERAX_LINK_OFF");
        static ModuleLibrary library("in_link");
        lib = &library;
        link = std::make_unique<ModuleInstance>(*lib);
        nextPass = LinkMicros();
    }
    void TearDown() override { link.reset(); }

    // One pass at the next 10 ms tick of real time, as the host pushes the module.
    TPassOut Pass()
    {
        nextPass += 10000;
        const int64_t wait = nextPass - LinkMicros();
        if (wait > 0)
            usleep(static_cast<useconds_t>(wait));
        TPassOut out;
        out.at = LinkMicros();
        for (int o = 1; o <= 5; ++o) {
            TValueBlock block = gxtest::Block(4321);
            EXPECT_TRUE(link->action(0, o, block, "|"));
            const uint16_t v = block.Values[0];
            switch (o) {
            case 1: out.beat = v == GX_VALUE_MAX; break;
            case 2: out.bar = v == GX_VALUE_MAX; break;
            case 3: out.bpm = v; break;
            case 4: out.phase = v; break;
            case 5: out.peers = v; break;
            }
        }
        return out;
    }

    // Passes until done(out) holds; answers the number of passes, or -1 after `limit`.
    template <typename TDone>
    int PassUntil(TDone done, int limit)
    {
        for (int k = 1; k <= limit; ++k)
            if (done(Pass()))
                return k;
        return -1;
    }

    void Propose(uint16_t tempo)
    {
        for (int o = 1; o <= 5; ++o) {
            TValueBlock block = gxtest::Block(tempo);
            EXPECT_FALSE(link->action(1, o, block, "1|")) << "the input sends nothing itself";
        }
    }

    ModuleLibrary *lib = nullptr;
    std::unique_ptr<ModuleInstance> link;
    int64_t nextPass = 0;
};

// Distance of x from the nearest whole multiple of m.
double OffGrid(double x, double m)
{
    const double r = std::fmod(std::fmod(x, m) + m, m);
    return std::min(r, m - r);
}

TEST_F(LinkSession, TwoPeersShareTempoBeatsAndPhaseAndSeeEachOtherLeave)
{
    EXPECT_EQ(link->save(), "1,4") << "a new Link module is enabled with quantum 4";
    gxtest::TLinkPeer peer(133.0);
    ASSERT_EQ(peer.Line(), "ready");
    ASSERT_GT(PassUntil([](const TPassOut &o) { return o.peers == 1; }, 500), 0) << "the peer is never seen";

    // The peer proposes; the module follows within a couple of passes.
    ASSERT_EQ(peer.Command("tempo 140"), "ok");
    const int passes = PassUntil([](const TPassOut &o) { return o.bpm == 1400; }, 300);
    ASSERT_GT(passes, 0) << "the peer's tempo never arrived";
    RecordProperty("PassesUntilThePeersTempo", passes);

    // The module proposes through its input; the peer follows.
    Propose(1250);
    bool followed = false;
    for (int k = 0; k < 100 && !followed; ++k) {
        Pass();
        followed = std::fabs(peer.StateAt(LinkMicros()).tempo - 125.0) < 1e-6;
    }
    ASSERT_TRUE(followed) << "the module's proposal never reached the peer";

    // A held value proposes nothing more: the peer's own change stays.
    ASSERT_EQ(peer.Command("tempo 128"), "ok");
    Propose(1250);
    ASSERT_GT(PassUntil([](const TPassOut &o) { return o.bpm == 1280; }, 300), 0);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(Pass().bpm, 1280);

    // Beats, bars and phase against the peer's timeline at the same Link times.
    std::vector<TPassOut> passesSeen;
    for (int k = 0; k < 300; ++k)
        passesSeen.push_back(Pass());
    const double beatMs = 60000.0 / 128.0;
    int beats = 0;
    double lastBeat = 0;
    std::vector<double> phaseErrorsMs;
    for (size_t k = 0; k < passesSeen.size(); ++k) {
        const TPassOut &o = passesSeen[k];
        EXPECT_EQ(o.peers, 1);
        if (k % 15 == 0) {
            const gxtest::TLinkPeer::TState s = peer.StateAt(o.at);
            double diff = o.phase / 5120.0 * 4.0 - s.phase;
            diff = std::fabs(diff - 4.0 * std::round(diff / 4.0));
            phaseErrorsMs.push_back(diff * beatMs);
        }
        if (!o.beat) {
            EXPECT_FALSE(o.bar);
            continue;
        }
        // The pass's window reaches half the spacing of the passes on either side
        // (a late pass has a wider one); 2 ms for the moment the test read the time.
        const auto spacingMs = [&](size_t j) { return j > 0 ? (passesSeen[j].at - passesSeen[j - 1].at) / 1000.0 : 10.0; };
        const double halfWindowMs = std::max({10.0, spacingMs(k), k > 0 ? spacingMs(k - 1) : 10.0}) / 2.0 + 2.0;
        const gxtest::TLinkPeer::TState s = peer.StateAt(o.at);
        EXPECT_LE(OffGrid(s.beat, 1.0) * beatMs, halfWindowMs) << "a beat pulse outside its pass's window";
        if (beats > 0) {
            EXPECT_NEAR(s.beat - lastBeat, 1.0, 0.05) << "one pulse per beat, none missed";
        }
        EXPECT_EQ(o.bar, OffGrid(s.beat, 4.0) < 0.1) << "bar pulses on the peer's beat 1 of 4, at beat " << s.beat;
        lastBeat = s.beat;
        ++beats;
    }
    const double seenMs = (passesSeen.back().at - passesSeen.front().at) / 1000.0;
    EXPECT_NEAR(beats, seenMs / beatMs, 1.0) << "one pulse per beat of the " << seenMs << " ms";
    std::sort(phaseErrorsMs.begin(), phaseErrorsMs.end());
    const double medianMs = phaseErrorsMs[phaseErrorsMs.size() / 2];
    EXPECT_LE(medianMs, 2.0) << "phase against the peer's timeline";
    RecordProperty("MedianPhaseErrorMicros", static_cast<int>(medianMs * 1000));

    // The peer leaves; the module sees it go.
    peer.Quit();
    EXPECT_GT(PassUntil([](const TPassOut &o) { return o.peers == 0; }, 500), 0) << "the peer never left";
}

TEST_F(LinkSession, ADisabledModuleLeavesTheSessionAndTheQuantumShapesTheBar)
{
    gxtest::TLinkPeer peer(120.0);
    ASSERT_EQ(peer.Line(), "ready");
    link->open("1,3");
    EXPECT_EQ(link->save(), "1,3");
    ASSERT_GT(PassUntil([](const TPassOut &o) { return o.peers == 1; }, 500), 0);
    ASSERT_GT(PassUntil([&](const TPassOut &) { return peer.StateAt(LinkMicros()).peers == 1; }, 300), 0)
        << "the peer never sees the module";

    // Bars of 3 beats: a bar pulse on every third beat pulse.
    std::vector<bool> bars;
    PassUntil([&](const TPassOut &o) {
        if (o.beat)
            bars.push_back(o.bar);
        return bars.size() >= 7;
    }, 600);
    ASSERT_EQ(bars.size(), 7u);
    size_t firstBar = 0;
    while (firstBar < bars.size() && !bars[firstBar])
        ++firstBar;
    ASSERT_LT(firstBar, 3u);
    for (size_t k = firstBar; k < bars.size(); ++k)
        EXPECT_EQ(bars[k], (k - firstBar) % 3 == 0) << "beat " << k;

    link->open("0,3");
    EXPECT_EQ(link->save(), "0,3");
    EXPECT_EQ(Pass().peers, 0);
    bool gone = false;
    for (int k = 0; k < 300 && !gone; ++k) {
        Pass();
        gone = peer.StateAt(LinkMicros()).peers == 0;
    }
    EXPECT_TRUE(gone) << "the peer still sees the disabled module";

    for (const char *text : {"", "x", "1,0", "1,99", "1,abc"}) {
        link->open(text);
        const std::string saved = link->save();
        EXPECT_EQ(saved.substr(0, 2), "1,") << text << ": anything but 0 is enabled";
        const int q = std::atoi(saved.substr(2).c_str());
        EXPECT_TRUE(q >= 1 && q <= 16) << text;
    }
    link->open("");
    EXPECT_EQ(link->save(), "1,4");
}

} // namespace
