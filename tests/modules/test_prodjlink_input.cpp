// ProDJLink through its exports, hearing beat and status packets built here as
// networked players send them, on the Pro DJ Link ports of a network namespace
// of the test's own: two players, the master switch, the pitch fader, and
// packets that are short, malformed or of another kind, all ignored.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "module_harness.h"
#include "net_namespace.h"
#include "test_clock.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

using TPacket = std::vector<unsigned char>;

TPacket Header(unsigned char type, size_t length, int device)
{
    TPacket p(length, 0);
    std::memcpy(p.data(), "Qspt1WmJOL", 10);
    p[0x0a] = type;
    std::memcpy(p.data() + 0x0b, "CDJ-2000NXS2", 12);
    p[0x1f] = 0x01;
    p[0x21] = static_cast<unsigned char>(device);
    p[0x22] = static_cast<unsigned char>((length - 0x24) >> 8);
    p[0x23] = static_cast<unsigned char>(length - 0x24);
    return p;
}

void Put32(TPacket &p, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        p[at + k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

// A beat packet: bpm100 is the track's tempo x 100, pitch 0x100000 = fader at zero.
TPacket Beat(int device, int beatInBar, uint16_t bpm100, uint32_t pitch = 0x100000)
{
    TPacket p = Header(0x28, 0x60, device);
    const uint32_t beatMs = bpm100 ? 6000000u / bpm100 : 0;
    for (size_t at = 0x24, n = 1; at < 0x3c; at += 4, ++n)
        Put32(p, at, static_cast<uint32_t>(beatMs * n)); // next beat, 2nd beat, next bar ...
    std::memset(p.data() + 0x3c, 0xff, 0x54 - 0x3c);
    Put32(p, 0x54, pitch);
    p[0x5a] = static_cast<unsigned char>(bpm100 >> 8);
    p[0x5b] = static_cast<unsigned char>(bpm100);
    p[0x5c] = static_cast<unsigned char>(beatInBar);
    p[0x5f] = static_cast<unsigned char>(device);
    return p;
}

TPacket Status(int device, bool master)
{
    TPacket p = Header(0x0a, 0xd4, device);
    p[0x24] = static_cast<unsigned char>(device);
    p[0x89] = static_cast<unsigned char>(0x40 | (master ? 0x20 : 0)); // playing, and master or not
    return p;
}

struct TPassOut {
    bool beat = false, bar = false;
    uint16_t bpm = 0;
};

class ProDJLinkInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = gxtest::EnterLoopbackNamespace();
        if (!why.empty())
            GTEST_SKIP() << "the Pro DJ Link ports need a network namespace of the test's own: " << why;
        gxtest::SetClockMs(500000);
        static ModuleLibrary library("in_prodjlink");
        library.descriptor();
        master = std::make_unique<ModuleInstance>(library);
        second = std::make_unique<ModuleInstance>(library);
        second->open("2");
        sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    }
    void TearDown() override
    {
        master.reset();
        second.reset();
        if (sender >= 0)
            ::close(sender);
    }

    void Send(const TPacket &p, uint16_t port = 50001)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::sendto(sender, p.data(), p.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a),
                  static_cast<ssize_t>(p.size()));
    }

    static TPassOut Pass(ModuleInstance &m)
    {
        TPassOut out;
        for (int o = 1; o <= 3; ++o) {
            TValueBlock block = gxtest::Block(999);
            EXPECT_TRUE(m.action(0, o, block));
            const uint16_t v = block.Values[0];
            EXPECT_EQ(block.Values[1023], v);
            if (o == 1)
                out.beat = v == GX_VALUE_MAX;
            else if (o == 2)
                out.bar = v == GX_VALUE_MAX;
            else
                out.bpm = v;
        }
        return out;
    }

    // Passes of both modules (1 ms of real time apart, the clock standing
    // still) until `module` pulses; its pulse pass, or a pass without a beat
    // after 2 s. The other module's pulses meanwhile are counted.
    TPassOut UntilBeat(ModuleInstance &module, int *otherBeats = nullptr)
    {
        ModuleInstance &other = &module == master.get() ? *second : *master;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            const TPassOut out = Pass(module);
            if (Pass(other).beat && otherBeats)
                ++*otherBeats;
            if (out.beat)
                return out;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {};
    }

    // Passes of `module` until it sends this tempo (a status packet has arrived).
    bool UntilTempo(ModuleInstance &module, uint16_t bpm)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            if (Pass(module).bpm == bpm)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // A beat of `device` heard, and what `module` made of it in its next pass
    // and the pass after (a pulse lasts one pass).
    TPassOut Heard(ModuleInstance &module, const TPacket &beat)
    {
        Send(beat);
        const TPassOut out = UntilBeat(module);
        EXPECT_TRUE(out.beat) << "the beat never arrived";
        EXPECT_FALSE(Pass(module).beat) << "a pulse lasts one pass";
        return out;
    }

    std::unique_ptr<ModuleInstance> master, second;
    int sender = -1;
};

TEST_F(ProDJLinkInput, TwoPlayersTheMasterSwitchAndThePitchFader)
{
    EXPECT_EQ(master->save(), "0") << "a new module follows the master";
    EXPECT_EQ(Pass(*master).bpm, 0) << "no player yet";

    // Player 1 plays first at 128 BPM; player 2 joins at 125 BPM with +4 % pitch.
    TPassOut out = Heard(*master, Beat(1, 1, 12800));
    EXPECT_TRUE(out.bar);
    EXPECT_EQ(out.bpm, 1280);
    gxtest::AdvanceClockMs(469);
    out = Heard(*second, Beat(2, 3, 12500, 0x10A3D7));
    EXPECT_FALSE(out.bar) << "beat 3 of the bar";
    EXPECT_EQ(out.bpm, 1300) << "125 BPM with the fader at +4 %";
    EXPECT_EQ(Pass(*master).bpm, 1280) << "without status packets: the player playing longest";

    out = Heard(*master, Beat(1, 2, 12800));
    EXPECT_FALSE(out.bar);

    // Player 2's status says it is tempo master now.
    Send(Status(1, false), 50002);
    Send(Status(2, true), 50002);
    ASSERT_TRUE(UntilTempo(*master, 1300)) << "the master switch was never seen";
    out = Heard(*master, Beat(2, 4, 12500, 0x10A3D7));
    EXPECT_EQ(out.bpm, 1300);
    int secondBeats = 0;
    Send(Beat(1, 3, 12800));
    Send(Beat(2, 1, 12500, 0x0F5C29)); // fader at -4 %
    out = UntilBeat(*master, &secondBeats);
    EXPECT_TRUE(out.bar) << "beat 1 of player 2";
    EXPECT_EQ(out.bpm, 1200);

    // Without a status for more than 2 s the longest-playing player leads again.
    gxtest::AdvanceClockMs(1500);
    Send(Beat(1, 4, 12800));
    out = Heard(*master, Beat(2, 2, 12500));
    EXPECT_EQ(out.bpm, 1250) << "still player 2, the fader back at zero";
    EXPECT_GE(secondBeats, 1);
    gxtest::AdvanceClockMs(700);
    out = Heard(*master, Beat(1, 1, 12800));
    EXPECT_EQ(out.bpm, 1280);
    EXPECT_TRUE(out.bar);
}

TEST_F(ProDJLinkInput, ShortMalformedAndOtherPacketsAreIgnored)
{
    master->open("1");
    EXPECT_EQ(master->save(), "1");
    std::vector<std::pair<const char *, TPacket>> bad;
    TPacket p = Beat(1, 1, 13000);
    p.resize(0x5f);
    bad.push_back({"one byte short", p});
    p = Beat(1, 1, 13000);
    p[3] = 'X';
    bad.push_back({"wrong magic", p});
    p = Beat(1, 1, 13000);
    p[0x0a] = 0x29;
    bad.push_back({"another type", p});
    bad.push_back({"player 0", Beat(0, 1, 13000)});
    bad.push_back({"player 40", Beat(40, 1, 13000)});
    bad.push_back({"empty", TPacket{}});
    bad.push_back({"header only", TPacket(p.begin(), p.begin() + 0x24)});
    TPacket noise(2000);
    for (size_t k = 0; k < noise.size(); ++k)
        noise[k] = static_cast<unsigned char>(k * 37 + 11);
    bad.push_back({"noise", noise});
    for (auto &[name, packet] : bad)
        Send(packet);
    TPacket shortStatus = Status(1, true);
    shortStatus.resize(0x89);
    Send(shortStatus, 50002);
    Send(Beat(1, 1, 13000), 50002); // a beat on the status port

    Send(Beat(2, 1, 12000)); // heard after all of them
    int firstBeats = 0;
    EXPECT_TRUE(UntilBeat(*second, &firstBeats).beat);
    EXPECT_EQ(firstBeats, 0) << "a bad packet counted as a beat of player 1";
    EXPECT_EQ(Pass(*master).bpm, 0);

    // A beat without a track (BPM 0xffff) is a beat with no tempo.
    const TPassOut noTrack = Heard(*master, Beat(1, 2, 0xffff));
    EXPECT_EQ(noTrack.bpm, 0);
    for (const char *text : {"", "x", "-1", "5", "99"}) {
        master->open(text);
        EXPECT_EQ(master->save(), "0") << text;
    }
}

} // namespace
