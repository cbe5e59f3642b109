// Fixture modules in the real host, headless, through the bridge it started
// into a private olad: a 16-bit moving head at the end of universe 3, an RGB
// PAR on universe 4, and the old DMX module's 32 channels on universe 1 beside
// them.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

#include "dmx_support.h"

using namespace gxtest;

namespace {

// 13 channels, 11 inputs: Pan and Tilt are 16-bit pairs.
const char *const kMover = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<FixtureDefinition xmlns="http://www.qlcplus.org/FixtureDefinition">
 <Manufacturer>Test</Manufacturer>
 <Model>Mover 13</Model>
 <Type>Moving Head</Type>
 <Channel Name="Pan" Preset="PositionPan"/>
 <Channel Name="Pan fine" Preset="PositionPanFine"/>
 <Channel Name="Tilt" Preset="PositionTilt"/>
 <Channel Name="Tilt fine" Preset="PositionTiltFine"/>
 <Channel Name="Dimmer" Preset="IntensityMasterDimmer"/>
 <Channel Name="Red" Preset="IntensityRed"/>
 <Channel Name="Green" Preset="IntensityGreen"/>
 <Channel Name="Blue" Preset="IntensityBlue"/>
 <Channel Name="White" Preset="IntensityWhite"/>
 <Channel Name="Strobe" Preset="ShutterStrobeSlowFast"/>
 <Channel Name="Gobo"><Group Byte="0">Gobo</Group></Channel>
 <Channel Name="Zoom"><Group Byte="0">Beam</Group></Channel>
 <Channel Name="Focus"><Group Byte="0">Beam</Group></Channel>
 <Mode Name="16 bit">
  <Channel Number="0">Pan</Channel>
  <Channel Number="1">Pan fine</Channel>
  <Channel Number="2">Tilt</Channel>
  <Channel Number="3">Tilt fine</Channel>
  <Channel Number="4">Dimmer</Channel>
  <Channel Number="5">Red</Channel>
  <Channel Number="6">Green</Channel>
  <Channel Number="7">Blue</Channel>
  <Channel Number="8">White</Channel>
  <Channel Number="9">Strobe</Channel>
  <Channel Number="10">Gobo</Channel>
  <Channel Number="11">Zoom</Channel>
  <Channel Number="12">Focus</Channel>
 </Mode>
</FixtureDefinition>
)xml";

// Runs the host with a private olad, the real bridge and a data folder of its own that holds the
// mover's definition. The tests write a desktop file, start the host on it and read the levels
// back from olad.
class HostFixture : public OlaTest {
protected:
    void SetUp() override
    {
        OlaTest::SetUp();
        // A skip or fatal failure in the base class's SetUp only returns from that function, so it
        // has to be asked for here before anything uses olad.
        if (IsSkipped() || HasFatalFailure())
            return;
        folder.LinkBridge();
        BridgeSettings();
        home->Settings("Glimmerax", {{"LaunchBeatscan", "0"}, {"LaunchDmxBridge", "1"}, {"CloseDmxBridge", "1"}});
        // The host inherits this variable when a test starts it, so it has to be set by then. The
        // old value is kept for TearDown; qgetenv gives an empty array for an unset variable, and
        // the XDG rules treat an empty XDG_DATA_HOME as unset.
        oldData_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        const QString mine = data_.path() + "/Glimmerax/fixtures/Test";
        ASSERT_TRUE(QDir().mkpath(mine));
        QFile f(mine + "/Test-Mover-13.qxf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The write is buffered. The file is closed when f goes out of scope at the end of SetUp,
        // so the definition is complete before a test starts the host.
        f.write(kMover);
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", oldData_);
        OlaTest::TearDown();
    }

    ProgramFolder folder;
    Child host;
    // Deletes its folder when it is destroyed, so it is a member and lasts for the whole test.
    QTemporaryDir data_;
    QByteArray oldData_;
};

TEST_F(HostFixture, AMovingHeadAtTheEndOfUniverseThreeAnRgbParAndTheOldDmxModuleTogether)
{
    for (unsigned u : {1u, 3u, 4u})
        ASSERT_TRUE(probe->Register(u));
    const int passes = 100;
    // 0..4: faders; 5: the mover; 6: the PAR; 7: the ramp; 8: the DMX module.
    TDesktopModule ramp{"test_ramp.dll", QString::number(passes), {}, 32};
    // Wires name their target by its place in the desktop's list and then by the input, counted
    // from 1. Module 8 is the DMX module, so adding or moving a module in the list below means
    // changing these numbers too.
    for (int o = 1; o <= 32; ++o)
        ramp.wires.push_back({8, o});
    // The mover takes addresses 500-512, which are indexes 499-511 in a frame. Its 13 channels
    // have 11 inputs because Pan and Tilt each take two, so Dimmer is input 3 and Focus input 11.
    // An 8-bit level is the fader's value divided by 20 and cut: 1000 gives 50, 4000 gives 200 and
    // 5119 gives 255.
    const QString desktop = WriteDesktop(
        folder.Path() + "/fixtures.gxd",
        {{"in_fader.dll", "2560,", {{5, 1}}, 1},   // Pan: 16 bits
         {"in_fader.dll", "5119,", {{5, 2}}, 1},   // Tilt: full
         {"in_fader.dll", "1000,", {{5, 3}}, 1},   // Dimmer: 8 bits
         {"in_fader.dll", "4000,", {{5, 11}}, 1},  // Focus: channel 512
         {"in_fader.dll", "5119,", {{6, 1}}, 1},   // the PAR's red
         {"out_fixture.dll", "3|500|Test|Mover 13|16 bit", {}, 0},
         {"out_fixture.dll", "4|1|Generic|Generic RGB|RGB", {}, 0},
         ramp,
         {"out_busdmx.dll", "0", {}, 0}});
    host.Start(folder.Host(), {"--headless", desktop});
    ASSERT_TRUE(host.WaitForOutput("headless; Ctrl+C stops", 30000)) << host.Output().toStdString();

    // 2560 of 5119 is 32774 of 65535: coarse 128, fine 6.
    ASSERT_TRUE(WaitForLevel(3, 511, 200)) << host.Output().toStdString();
    ASSERT_TRUE(WaitForLevel(3, 501, 255)) << host.Output().toStdString();
    // Copied only after Focus and Tilt have arrived, the last channel of the fixture and one near
    // its start.
    const auto three = Universe(3);
    ASSERT_EQ(three.size(), 512u);
    EXPECT_EQ(three[499], 128) << "Pan coarse at address 500";
    // The pair reads as coarse * 256 + fine: 128 * 256 + 6 = 32774.
    EXPECT_EQ(three[500], 6) << "Pan fine";
    EXPECT_EQ(three[501], 255) << "Tilt coarse";
    EXPECT_EQ(three[502], 255) << "Tilt fine";
    EXPECT_EQ(three[503], 50) << "Dimmer";
    EXPECT_EQ(three[511], 200) << "Focus, the range's end";
    // Indexes 0-498 are addresses 1-499, all below the mover's start address.
    EXPECT_EQ(std::count(three.begin(), three.begin() + 499, 0), 499) << "nothing below the fixture";

    ASSERT_TRUE(WaitForLevel(4, 0, 255)) << host.Output().toStdString();
    const auto four = Universe(4);
    // Only the PAR's first input has a wire, so its second channel stays dark.
    EXPECT_EQ(four[1], 0);

    std::vector<uint8_t> last(32);
    // The ramp's final values after 100 passes: outputs 1-20 give 1000 to 1019, which is level 50,
    // and outputs 21-32 give 1020 to 1031, which is level 51.
    for (int o = 1; o <= 32; ++o)
        last[o - 1] = static_cast<uint8_t>((passes * 10 + o - 1) / 20);
    ASSERT_TRUE(WaitFor([&] {
        const auto one = Universe(1);
        // The size is checked first, because std::equal reads 32 levels from the copy without
        // looking where it ends.
        return one.size() == 512 && std::equal(last.begin(), last.end(), one.begin());
    })) << host.Output().toStdString();
    const auto one = Universe(1);
    EXPECT_EQ(std::count(one.begin() + 32, one.end(), 0), 480) << "the fixtures stay off universe 1";
    EXPECT_FALSE(host.Output().contains("in the fixture library")) << host.Output().toStdString();
    EXPECT_FALSE(host.Output().contains("has no mode")) << host.Output().toStdString();

    ASSERT_TRUE(host.End(SIGTERM)) << host.Output().toStdString();
    EXPECT_EQ(host.ExitCode(), 0) << host.Output().toStdString();
}

} // namespace

namespace {

// The DMX state as the host shows it (a window's status bar; a headless run's
// standard error): olad stopped and started under a running show.
TEST_F(HostFixture, TheHostSaysWithinASecondThatOladWentAndTheLevelsComeBackWithIt)
{
    ASSERT_TRUE(probe->Register(3));
    // The fader feeds the PAR's input 2. With the fixture at address 300 its second channel is
    // address 301, which is index 300 in the frame.
    const QString desktop = WriteDesktop(folder.Path() + "/par.gxd",
                                         {{"in_fader.dll", "5119,", {{1, 2}}, 1},
                                          {"out_fixture.dll", "3|300|Generic|Generic RGB|RGB", {}, 0}});
    host.Start(folder.Host(), {"--headless", desktop});
    ASSERT_TRUE(host.WaitForOutput("headless; Ctrl+C stops", 30000)) << host.Output().toStdString();
    ASSERT_TRUE(host.WaitForOutput("DMX: olad connected")) << host.Output().toStdString();
    // Connection and level are both seen before olad stops, so what follows is a real loss and not
    // a slow start.
    ASSERT_TRUE(WaitForLevel(3, 300, 255)) << host.Output().toStdString();

    olad->Stop();
    QElapsedTimer gone;
    // Timed from when Stop() has returned. The wait below is longer than the limit, so a late
    // message fails on its time.
    gone.start();
    ASSERT_TRUE(host.WaitForOutput("DMX: bridge running, olad not connected", 5000)) << host.Output().toStdString();
    EXPECT_LT(gone.elapsed(), 1000);

    ASSERT_TRUE(olad->Start()) << olad->Reason();
    ASSERT_TRUE(probe->Connect());
    // The restarted olad may not take the patch at once, so it is tried for up to 10 seconds.
    ASSERT_TRUE(WaitFor([&] { return probe->Patch(1, 0, true, 3); }, 10000));
    // The line from the first connection is still in the output, so only a second one proves that
    // the host saw olad return.
    EXPECT_TRUE(WaitFor([&] { return host.Output().count("DMX: olad connected") >= 2; }, 5000))
        << host.Output().toStdString();
    EXPECT_TRUE(WaitForLevel(3, 300, 255, 5000)) << "the levels come back";
    ASSERT_TRUE(host.End(SIGTERM)) << host.Output().toStdString();
}

} // namespace
