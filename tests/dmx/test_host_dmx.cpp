// The whole road: a desktop in the real host, headless, whose DMX output
// module posts to the dmxbridge the host started, which feeds olad.
#include <algorithm>
#include <csignal>
#include <set>

#include "dmx_support.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"

using namespace gxtest;

namespace {

class HostDmx : public OlaTest {
protected:
    void SetUp() override
    {
        OlaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder.LinkBridge();
        BridgeSettings();
    }
    void RunHost(const QString &desktop)
    {
        host.Start(folder.Host(), {"--headless", desktop});
        ASSERT_TRUE(host.WaitForOutput("headless; Ctrl+C stops", 30000)) << host.Output().toStdString();
    }
    void StopHost()
    {
        ASSERT_TRUE(host.End(SIGTERM)) << host.Output().toStdString();
        EXPECT_EQ(host.ExitCode(), 0) << host.Output().toStdString();
    }
    static int64_t BridgePid()
    {
        for (const auto &r : gx::mailbox::ListReceivers())
            if (r.className == gx::dmxbridge::kBridgeClass)
                return r.pid;
        return 0;
    }

    ProgramFolder folder;
    Child host;
};

TEST_F(HostDmx, ALevelFaderSetsItsChannelThroughTheBridgeTheHostStarted)
{
    struct Case {
        const char *fader;
        int level;
        const char *closeBridge;
    };
    // The first host leaves the bridge running; the second host finds it, changes
    // the level, and closes it at its end.
    const Case cases[] = {{"5119,", 255, "0"}, {"2560,", 128, "1"}};
    int64_t bridgePid = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fader);
        home->Settings("Glimmerax", {{"LaunchBeatscan", "0"}, {"LaunchDmxBridge", "1"}, {"CloseDmxBridge", c.closeBridge}});
        // Level -> DMX input 1; first DMX output channel 10.
        const QString desktop = WriteDesktop(folder.Path() + "/fader.gxd",
                                             {{"in_fader.dll", c.fader, {{1, 1}}, 1}, {"out_busdmx.dll", "9", {}, 0}});
        RunHost(desktop);
        EXPECT_TRUE(WaitForLevel(1, 9, c.level)) << host.Output().toStdString();
        if (bridgePid == 0)
            bridgePid = BridgePid();
        EXPECT_EQ(BridgePid(), bridgePid) << "one bridge for both hosts";
        StopHost();
    }
    EXPECT_TRUE(WaitFor([] { return !BridgeListening(); })) << "the last host closes the bridge";
}

TEST_F(HostDmx, ThirtyTwoInputsChangingEveryPassArriveInOrderAsTheirLastValues)
{
    home->Settings("Glimmerax", {{"LaunchBeatscan", "0"}, {"LaunchDmxBridge", "1"}, {"CloseDmxBridge", "1"}});
    ASSERT_TRUE(probe->Register(1));
    const int passes = 500; // 5 s at the default 10 ms
    TDesktopModule ramp{"test_ramp.dll", QString::number(passes), {}, 32};
    for (int o = 1; o <= 32; ++o)
        ramp.wires.push_back({1, o});
    RunHost(WriteDesktop(folder.Path() + "/ramp.gxd", {ramp, {"out_busdmx.dll", "0", {}, 0}}));

    // The ramp's last values, as the DMX output turns them into levels.
    std::vector<uint8_t> last(32);
    for (int o = 1; o <= 32; ++o)
        last[o - 1] = static_cast<uint8_t>((passes * 10 + o - 1) / 20);
    const auto isLast = [&](const OlaProbe::TFrame &f) { return std::equal(last.begin(), last.end(), f.levels.begin()); };
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto frames = probe->Frames();
            return !frames.empty() && isLast(frames.back());
        },
        60000))
        << host.Output().toStdString();
    StopHost();

    const auto frames = probe->Frames();
    const size_t end = std::find_if(frames.begin(), frames.end(), isLast) - frames.begin();
    ASSERT_LT(end, frames.size());
    for (int c = 0; c < 32; ++c)
        for (size_t k = 1; k <= end; ++k)
            ASSERT_LE(frames[k - 1].levels[c], frames[k].levels[c]) << "channel " << c << ", frame " << k;
    // A pass's levels travel together: every frame shows one whole pass (or none yet).
    for (size_t k = 0; k <= end; ++k) {
        const auto &l = frames[k].levels;
        bool whole = std::all_of(l.begin(), l.begin() + 32, [](uint8_t v) { return v == 0; });
        for (int p = std::max(1, l[0] * 2); p <= l[0] * 2 + 1 && !whole; ++p) {
            whole = true;
            for (int c = 0; c < 32 && whole; ++c)
                whole = l[c] == (p * 10 + c) / 20;
        }
        EXPECT_TRUE(whole) << "frame " << k << " mixes passes";
    }
    // Every pass changes all 32 values; the bridge sends at most one frame per
    // 10 ms pass (a few more for olad passing the frames on unevenly).
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(frames[end].at - frames[0].at).count();
    EXPECT_LE(end + 1, static_cast<size_t>(ms / 10 + 5)) << "frames in " << ms << " ms";
    RecordProperty("frames", static_cast<int>(end + 1));
    EXPECT_GT(end, 1u) << "the levels went out while they changed, not only at the end";
}

TEST_F(HostDmx, TheDmxDemoDesktopDrivesItsEightChannels)
{
    home->Settings("Glimmerax", {{"LaunchBeatscan", "0"}, {"LaunchDmxBridge", "1"}, {"CloseDmxBridge", "1"}});
    ASSERT_TRUE(probe->Register(1));
    RunHost(QString(GX_BIN_DIR) + "/desktop/dmx.gxd");
    EXPECT_TRUE(host.Output().contains("(7 modules)")) << host.Output().toStdString();
    // The chase lights one of channels 1-4 at a time, never the same twice running.
    const auto lit = [](const OlaProbe::TFrame &f) {
        int on = -1;
        for (int c = 0; c < 4; ++c)
            if (f.levels[c] == 255)
                on = on < 0 ? c : 99;
        return on;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            std::set<int> seen;
            for (const auto &f : probe->Frames())
                if (lit(f) >= 0 && lit(f) < 4)
                    seen.insert(lit(f));
            return seen.size() >= 2;
        },
        20000))
        << host.Output().toStdString();
    const std::vector<uint8_t> levels = Universe(1);
    ASSERT_EQ(levels.size(), 512u);
    const uint8_t dimmerAndColour[] = {192, 255, 128, 0}; // Level 3840; colour 255, 128, 0
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(levels[4 + c], dimmerAndColour[c]) << "channel " << 5 + c;
    StopHost();
}

} // namespace
