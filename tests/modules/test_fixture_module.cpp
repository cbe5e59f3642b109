// Fixture through its exported functions: the settings text, inputs that are
// the mode's channels, 16-bit values, a fixture the library lacks, and the
// levels it hands a stand-in bridge.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "error_capture.h"
#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "module_harness.h"
#include "panel_support.h"
#include "stand_in_bridge.h"

using gxtest::Block;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
namespace bridge = gx::dmxbridge;

namespace {

// Gives each test its own folders with one definition, "Head" by "Test", beside Glimmerax's
// generic ones. Mode "Short" has one channel and one input; "Long" has three channels but two
// inputs, as Pan and Pan fine join. The tests load the module library in their own bodies, after
// SetUp has pointed the environment at these folders.
class FixtureModule : public gxtest::StandInBridgeTest {
protected:
    void SetUp() override
    {
        gxtest::StandInBridgeTest::SetUp();
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        qputenv("GLIMMERAX_QLCPLUS_FIXTURES", qlc_.path().toLocal8Bit()); // an empty QLC+ folder
        QDir().mkpath(data_.path() + "/Glimmerax/fixtures");
        // Local on purpose: the file is closed at the end of SetUp, so the definition is complete
        // on disk before a test loads the module.
        QFile f(data_.path() + "/Glimmerax/fixtures/head.qxf");
        f.open(QIODevice::WriteOnly);
        f.write("<FixtureDefinition><Manufacturer>Test</Manufacturer><Model>Head</Model>"
                "<Channel Name=\"Dimmer\" Preset=\"IntensityDimmer\"/>"
                "<Channel Name=\"Pan\" Preset=\"PositionPan\"/><Channel Name=\"Pan fine\" Preset=\"PositionPanFine\"/>"
                "<Mode Name=\"Short\"><Channel>Dimmer</Channel></Mode>"
                "<Mode Name=\"Long\"><Channel>Pan</Channel><Channel>Pan fine</Channel><Channel>Dimmer</Channel></Mode>"
                "</FixtureDefinition>");
    }
    // Members, so the folders last as long as the test and are removed with it.
    QTemporaryDir data_, qlc_;
};

TEST_F(FixtureModule, TheSettingsTextChoosesTheFixtureAndItsInputsAreTheModesChannels)
{
    ModuleLibrary lib("out_fixture");
    EXPECT_EQ(lib.descriptor(), "OFixture|Hardware");
    struct Case {
        const char *text;
        const char *saved;
        const char *inputs;
    };
    // The text is universe, first address counted from 1, maker, model and mode; saving adds the
    // number of inputs. "Long" needs three addresses, so 512 becomes 510 and it ends at 512. A
    // universe of 0 becomes 1, 99999 becomes 65535, and an address that is no number becomes 1.
    const Case cases[] = {
        {"1|17|Generic|Generic RGB|RGB Dimmer", "1|17|Generic|Generic RGB|RGB Dimmer|4", "Red|Green|Blue|Dimmer|"},
        {"2|1|Generic|Generic RGBW|RGBW", "2|1|Generic|Generic RGBW|RGBW|4", "Red|Green|Blue|White|"},
        {"7|100|Test|Head|Long", "7|100|Test|Head|Long|2", "Pan|Dimmer|"},
        {"7|100|Test|Head|Short", "7|100|Test|Head|Short|1", "Dimmer|"},
        // A fixture that would not fit moves down; numbers out of range are clamped.
        {"0|512|Test|Head|Long", "1|510|Test|Head|Long|2", "Pan|Dimmer|"},
        {"99999|x|Test|Head|Long", "65535|1|Test|Head|Long|2", "Pan|Dimmer|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A new instance for each text, so that no setting of the previous case can fill in for
        // one that was not read.
        ModuleInstance m(lib);
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved);
        EXPECT_STREQ(m.record->InputNames, c.inputs);
        // Each name ends with a bar, so counting the bars counts the inputs: "Pan|Dimmer|" has 2.
        EXPECT_EQ(m.record->InputCount, static_cast<int>(QString(c.inputs).count('|')));
    }
    gxtest::ClearReportedErrors();
}

// A desktop from a machine with another library keeps its text and its ports
// (so its wires), and says what is missing.
TEST_F(FixtureModule, AFixtureTheLibraryLacksKeepsItsTextAndPortsAndSendsNothing)
{
    ModuleLibrary lib("out_fixture");
    StandInBridge();
    gxtest::ClearReportedErrors();
    ModuleInstance m(lib);
    // The last field is the number of inputs stored at the last save. Without a definition it is
    // the one source for the ports, which is why the mode's name says 24 and the module still
    // shows 20.
    m.open("3|40|Acme|Beam 5R|24 channel|20");
    EXPECT_EQ(m.save(), "3|40|Acme|Beam 5R|24 channel|20");
    EXPECT_EQ(m.record->InputCount, 20);
    ASSERT_FALSE(gxtest::ReportedErrors().empty());
    EXPECT_NE(gxtest::ReportedErrors().back().find("no fixture \"Beam 5R\" by \"Acme\""), std::string::npos)
        << gxtest::ReportedErrors().back();
    // A full level on an existing port must produce no message, since nothing says which channel
    // it belongs to.
    Send(m, 1, 5119);
    EXPECT_TRUE(PumpRuns().empty());

    ModuleInstance known(lib);
    // Here maker and model are known and just the mode is missing; the text must survive this as
    // well.
    known.open("3|40|Test|Head|Medium|1");
    EXPECT_NE(gxtest::ReportedErrors().back().find("has no mode \"Medium\""), std::string::npos);
    EXPECT_EQ(known.save(), "3|40|Test|Head|Medium|1");
}

TEST_F(FixtureModule, SixteenBitInputsSpreadTheirValueOverCoarseAndFine)
{
    ModuleLibrary lib("out_fixture");
    StandInBridge();
    ModuleInstance m(lib);
    m.open("9|300|Test|Head|Long");
    struct Case {
        uint16_t pan, dimmer;
        std::vector<int64_t> messages;
    };
    // The bridge counts channels from 0, so address 300 is channel 299: Pan's coarse is 299, its
    // fine 300, and Dimmer is 301.
    const auto at = [](int channel, int level) { return bridge::PackUniverse(9, channel, level); };
    // The rows build on each other, since one instance runs through them all and sends only what
    // changed; their order matters. Pan is scaled from 0..5119 to 0..65535: 2560 gives 32774,
    // which is 128 * 256 + 6. Dimmer's levels fit a whole division by 20: 5100 still gives 255,
    // and 20 gives 1. A value above 5119, such as 65535, counts as full.
    const Case cases[] = {
        {0, 0, {at(299, 0), at(300, 0), at(301, 0)}},
        {5119, 5119, {at(299, 255), at(300, 255), at(301, 255)}},
        {2560, 5119, {at(299, 128), at(300, 6)}}, // 32774: only what changed goes out
        {2561, 5100, {at(300, 19)}},              // 32787: the same coarse; dimmer 255 still
        {65535, 20, {at(299, 255), at(300, 255), at(301, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pan);
        // Drops the messages of the previous row, so that the comparison sees this row's alone.
        wide_.clear();
        Send(m, 1, c.pan);
        // Ports count inputs, not channels: Dimmer is the mode's third channel but the second
        // input.
        Send(m, 2, c.dimmer);
        EXPECT_EQ(PumpRuns(), c.messages);
    }
}

// The picker lists the library and "Update" takes the choice; the module's
// inputs follow (the host reads them again after the panel's edit).
TEST_F(FixtureModule, ThePanelPicksAFixtureFromTheLibrary)
{
    ModuleLibrary lib("out_fixture");
    ModuleInstance m(lib);
    m.open("1|1|Generic|Generic RGB|RGB");
    QWidget details;
    lib.show(m.record, &details);
    QGroupBox *box = gxtest::OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Fixture Settings");
    // The controls are found by type, so a second line edit, list, combo box or button in the
    // panel could make this pick the wrong one. The two spin boxes are told apart by their order:
    // universe, then address.
    auto *search = box->findChild<QLineEdit *>();
    auto *list = box->findChild<QListWidget *>();
    auto *mode = box->findChild<QComboBox *>();
    auto *update = box->findChild<QPushButton *>();
    const auto spins = box->findChildren<QSpinBox *>();
    ASSERT_TRUE(search && list && mode && update && spins.size() == 2);
    search->setText("head");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Test - Head");
    // Choosing the row fills the mode box with the two modes of "Head", so it has to come before a
    // mode is chosen.
    list->setCurrentRow(0);
    ASSERT_EQ(mode->count(), 2);
    mode->setCurrentText("Long");
    spins[0]->setValue(12);
    // Three channels from 511 would end at 513, so "Update" moves the fixture to 510, and the
    // panel must show the corrected address too.
    spins[1]->setValue(511);
    update->click();
    EXPECT_EQ(m.save(), "12|510|Test|Head|Long|2");
    EXPECT_STREQ(m.record->InputNames, "Pan|Dimmer|");
    EXPECT_EQ(spins[1]->value(), 510);
    search->setText("generic rgbw");
    EXPECT_EQ(list->count(), 1);
    // Hiding takes the group box out of details, which itself belongs to the test and remains.
    lib.hide(m.record);
    EXPECT_EQ(gxtest::OnlyGroupBox(details), nullptr);
}

// A Fixture group: one set of inputs, the same levels at N consecutive addresses.
TEST_F(FixtureModule, AFixtureGroupDrivesItsFixturesAtConsecutiveAddressesFromOneSetOfInputs)
{
    ModuleLibrary lib("out_fixturegroup");
    EXPECT_EQ(lib.descriptor(), "OFixture group|Hardware");
    StandInBridge();
    ModuleInstance m(lib);
    // The last two fields are the number of inputs, 3, and the number of fixtures, 4.
    m.open("5|101|Generic|Generic RGB|RGB|3|4");
    EXPECT_EQ(m.save(), "5|101|Generic|Generic RGB|RGB|3|4");
    EXPECT_STREQ(m.record->InputNames, "Red|Green|Blue|");
    Send(m, 2, 5119);
    std::vector<int64_t> green;
    // Address 101 is channel 100, each fixture takes three channels and green is the second of
    // them, which gives 101, 104, 107 and 110. Red and blue were not sent, so no messages are
    // expected for them.
    for (int k = 0; k < 4; ++k)
        green.push_back(bridge::PackUniverse(5, 100 + 3 * k + 1, 255));
    EXPECT_EQ(PumpRuns(), green);

    // 170 fixtures of three channels take 510 of the 512; one more would need 513. Ten fixtures
    // take 30 channels, so the last possible first address is 483. A count of 0 becomes 1.
    const std::pair<const char *, const char *> clamped[] = {
        {"1|1|Generic|Generic RGB|RGB|3|200", "1|1|Generic|Generic RGB|RGB|3|170"}, // 510 channels fit
        {"1|500|Generic|Generic RGB|RGB|3|10", "1|483|Generic|Generic RGB|RGB|3|10"},
        {"1|1|Generic|Generic RGB|RGB|3|0", "1|1|Generic|Generic RGB|RGB|3|1"},
    };
    for (const auto &[text, saved] : clamped) {
        // The same instance is opened again each time, so each text must fully replace the
        // settings before it.
        m.open(text);
        EXPECT_EQ(m.save(), saved) << text;
    }
}

} // namespace
