// The host's DMX parts: a Fixture's ports following its mode, the DMX Patch
// window and the DMX Monitor (with a stand-in bridge).
#include <sys/stat.h>

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "desktop/TConnector.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "host_fixture.h"
#include "shell/TformDmxMonitor.h"
#include "shell/TformDmxPatch.h"
#include "show/DesktopTextFile.h"

namespace bridge = gx::dmxbridge;

namespace {

class DmxTools : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The XDG convention asks for a runtime directory that its owner alone can enter, hence
        // mode 0700.
        chmod(runtime_.path().toLocal8Bit().constData(), 0700);
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // The directory still exists here; runtime_ removes it when the fixture object is
        // destroyed, after TearDown.
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
        HostTest::TearDown();
    }
    // Runs twenty rounds because handling one event may queue another. processEvents() does not
    // wait, so this covers work that is ready now, not timers due later.
    static void Pump()
    {
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    QTemporaryDir runtime_;
    QByteArray oldRuntime_;
};

TEST_F(DmxTools, AFixturesInputsFollowItsModeAndWiresIntoInputsThatWentAreRemoved)
{
    TModule *source = Add("test_src1.dll");
    TModule *fixture = Add("out_fixture.dll", "1|1|Generic|Generic RGB|RGB");
    // FollowRecord() brings the inputs in line with the settings and returns whether anything
    // changed, so a second call straight after must return false.
    EXPECT_TRUE(fixture->Ports().FollowRecord());
    ASSERT_EQ(fixture->InputCount(), 3);
    EXPECT_EQ(fixture->Input(3)->Hint(), "Blue");
    EXPECT_FALSE(fixture->Ports().FollowRecord()) << "nothing changed";
    // Input 3 is the one to watch: it exists with 3 and with 4 inputs, but not with 1.
    source->Output(1)->Connect(fixture, 3);
    ASSERT_TRUE(source->Output(1)->Connected());

    fixture->Ops().open(fixture->Record(), "1|1|Generic|Generic RGB|RGB Dimmer");
    EXPECT_TRUE(fixture->Ports().FollowRecord());
    ASSERT_EQ(fixture->InputCount(), 4);
    EXPECT_EQ(fixture->Input(4)->Hint(), "Dimmer");
    EXPECT_TRUE(source->Output(1)->Connected()) << "a wire into an input that stays, stays";

    // Going from 4 inputs to 1 takes input 3 away, and its wire must go with it, or the output
    // would still point at a connector that is gone.
    fixture->Ops().open(fixture->Record(), "1|1|Generic|Generic Dimmer|1 Channel");
    EXPECT_TRUE(fixture->Ports().FollowRecord());
    ASSERT_EQ(fixture->InputCount(), 1);
    EXPECT_EQ(fixture->Input(1)->Hint(), "Dimmer");
    EXPECT_FALSE(source->Output(1)->Connected());
    // The patch side keeps its own input count, which must shrink together with the connectors.
    EXPECT_EQ(fixture->PatchModule().InputCount(), 1);
    desktop->Patch().Pass(); // the pass sees the new inputs
}

// A Fixture's settings hold "|": the desktop text file keeps them whole, and
// the wires into its inputs past the default's come back.
TEST_F(DmxTools, ADesktopFileKeepsAFixturesSettingsAndTheWiresIntoItsInputs)
{
    TModule *source = Add("test_src1.dll");
    TModule *fixture = Add("out_fixture.dll", "3|500|Generic|Generic RGBW|RGBW Dimmer"); // 5 inputs
    ASSERT_TRUE(fixture->Ports().FollowRecord());
    // The wire into the last input comes back only if loading builds all five inputs before it
    // connects the links.
    source->Output(1)->Connect(fixture, 5);
    const QString text = DesktopText::DesktopText(*desktop);
    // Clear() ends the use of source and fixture; from here on the modules are fetched anew from
    // the desktop.
    desktop->Clear();
    ASSERT_TRUE(DesktopText::LoadDesktopFromText(*desktop, text)) << text.toStdString();
    ASSERT_EQ(desktop->Modules().size(), 2u);
    TModule *loaded = desktop->Modules()[1];
    EXPECT_EQ(loaded->SaveSettings(), "3|500|Generic|Generic RGBW|RGBW Dimmer|5");
    ASSERT_EQ(loaded->InputCount(), 5);
    EXPECT_EQ(loaded->Input(5)->Hint(), "Dimmer");
    EXPECT_TRUE(desktop->Modules()[0]->Output(1)->Connected()) << "the wire into input 5";
}

TEST_F(DmxTools, ThePatchListsEveryDmxOutputAndMarksOverlappingAddressesRed)
{
    // The second settings field is the first address: 17 with the four channels of RGB Dimmer ends
    // at 17 + 4 - 1 = 20.
    TModule *a = Add("out_fixture.dll", "1|17|Generic|Generic RGB|RGB Dimmer"); // 17-20
    TModule *b = Add("out_fixture.dll", "1|20|Generic|Generic RGB|RGB");        // 20-22
    // This module's setting counts from 0, so 99 means address 100, and its 32 channels end at
    // 131.
    TModule *dmx = Add("out_busdmx.dll", "99");                                  // 100-131
    TModule *c = Add("out_fixture.dll", "2|17|Generic|Generic RGBW|RGBW");       // 17-20 of 2
    Add("test_src1.dll");
    // The last two fields multiply to 3 * 10 = 30 channels, so the range is 21 to 21 + 30 - 1 =
    // 50.
    TModule *g = Add("out_fixturegroup.dll", "2|21|Generic|Generic RGB|RGB|3|10"); // 21-50 of 2
    const auto rows = TformDmxPatch::Rows(*desktop, 1);
    // The source module has no DMX output and gets no row: six modules, five rows. The loop below
    // indexes both lists, so a wrong size must stop the test here.
    ASSERT_EQ(rows.size(), 5u);
    struct Expected {
        TModule *module;
        unsigned universe;
        int first, last;
        bool overlaps;
    };
    // a and b share address 20, so both are marked. c covers 17-20 as a does, but in universe 2,
    // and g starts at 21, right after c ends; neither overlaps.
    const Expected expected[] = {{a, 1, 17, 20, true}, {b, 1, 20, 22, true}, {dmx, 1, 100, 131, false},
                                 {c, 2, 17, 20, false}, {g, 2, 21, 50, false}};
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k].module, expected[k].module);
        EXPECT_EQ(rows[k].universe, expected[k].universe);
        EXPECT_EQ(rows[k].first, expected[k].first);
        EXPECT_EQ(rows[k].last, expected[k].last);
        EXPECT_EQ(rows[k].overlaps, expected[k].overlaps);
    }
    EXPECT_EQ(rows[0].mode, "RGB Dimmer");
    // The DMX module moved onto the fixtures of universe 1.
    dmx->Ops().open(dmx->Record(), "0");
    // Setting 0 gives addresses 1-32, which take in 17-22 of universe 1.
    EXPECT_TRUE(TformDmxPatch::Rows(*desktop, 1)[2].overlaps);
    EXPECT_FALSE(TformDmxPatch::Rows(*desktop, 7)[2].overlaps) << "the bridge sends it to universe 7";

    QWidget window;
    TformDmxPatch patch(&window, *desktop);
    QTableWidget *table = patch.Table();
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->item(1, 2)->text(), "20-22");
    EXPECT_EQ(table->item(0, 2)->foreground().color(), QColor(Qt::red));
    // a is selected beforehand so that the click on row 3, which is c, has a selection to clear.
    a->SetSelected(true);
    emit table->cellClicked(3, 0);
    EXPECT_TRUE(c->Selected());
    EXPECT_FALSE(a->Selected()) << "the clicked module alone";
}

TEST_F(DmxTools, TheMonitorAsksTheBridgeForItsUniverseAndShowsWhatItIsTold)
{
    std::vector<int64_t> asked;
    auto stand = gx::mailbox::TReceiver::Create(bridge::kBridgeClass, bridge::kBridgeTitle,
                                                [&](const gx::mailbox::TMessage &m) {
                                                    if (m.name == bridge::kListenMessage)
                                                        asked.push_back(m.lParam);
                                                });
    ASSERT_NE(stand, nullptr);
    QWidget window;
    TformDmxMonitor monitor(&window);
    Pump();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 1);
    const auto tell = [](uint32_t u, int channel, int level) {
        EXPECT_EQ(gx::mailbox::PostToClass(bridge::kUniverseInputClass,
                                           {bridge::kUniverseChannelMessage, 0, bridge::PackUniverse(u, channel, level)}),
                  1);
        Pump();
    };
    // Channels count from 0 here: 511 is the last of a universe's 512 and 0 the first, so both
    // ends of the range are checked.
    tell(1, 511, 99);
    tell(1, 0, 7);
    tell(2, 5, 50); // another universe's
    EXPECT_EQ(monitor.Levels()[511], 99);
    EXPECT_EQ(monitor.Levels()[0], 7);
    EXPECT_EQ(monitor.Levels()[5], 0);

    // Changing the universe must do two things: send a new request and clear the levels, or the 99
    // from universe 1 would pass for a level of universe 2.
    monitor.SetUniverse(2);
    Pump();
    EXPECT_EQ(asked.back(), 2);
    EXPECT_EQ(monitor.Levels()[511], 0) << "a new universe starts dark until told";
    // The same message was ignored while the monitor was on universe 1.
    tell(2, 5, 50);
    EXPECT_EQ(monitor.Levels()[5], 50);
    // grab() renders the widget without showing it, so the paint code runs too.
    EXPECT_FALSE(monitor.grab().isNull());
}

} // namespace
