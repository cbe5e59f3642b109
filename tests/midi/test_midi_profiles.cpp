// Controller profiles: a profile names and binds MIDI In's outputs in one step
// (QLC+'s .qxi files), a damaged profile, a FIFO and a folder that cannot be
// read are each reported while the good profiles still work.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>

#include "error_capture.h"
#include "midi_support.h"

using namespace gxtest;

namespace {

// Sizes each Pass and the number of binding fields expected in the saved text.
constexpr int kOutputs = 16;

// Channel numbers pack the message type and MIDI channel: 7 is cc 7, 164 is 128 + 36 and so note
// 36, 513 is pitch bend, and 8201 is 2 * 4096 + 9, cc 9 on channel 3.
const char *kPadsProfile = R"(<?xml version='1.0' encoding='UTF-8'?>
<!DOCTYPE InputProfile>
<InputProfile xmlns="http://www.qlcplus.org/InputProfile">
 <Manufacturer>Test</Manufacturer>
 <Model>Pads</Model>
 <Type>MIDI</Type>
 <Channel Number="7"><Name>Master</Name><Type>Slider</Type></Channel>
 <Channel Number="164"><Name>Pad 1</Name><Type>Button</Type>
  <Feedbacks LowerValue="0" UpperValue="3"/></Channel>
 <Channel Number="300"><Name>Poly pressure is not a control here</Name></Channel>
 <Channel Number="513"><Name>Wheel</Name><Type>Slider</Type></Channel>
 <Channel Number="8201"><Name>Knob on 3</Name><Type>Knob</Type></Channel>
</InputProfile>
)";

// The temporary stream closes at the end of the statement, so the text is on disk before a module
// looks for it.
void Write(const QString &path, const char *text)
{
    std::ofstream(path.toStdString()) << text;
}

// Looks for a part of the text in any report, so the order in which files and folders are read
// does not matter.
bool Reported(const std::string &part)
{
    for (const std::string &e : ReportedErrors())
        if (e.find(part) != std::string::npos)
            return true;
    return false;
}

class MidiProfiles : public MidiSystemTest {};

TEST_P(MidiProfiles, AProfileNamesAndBindsTheOutputsAndBadFilesAreReported)
{
    QTemporaryDir folder, userFolder;
    Write(folder.filePath("pads.qxi"), kPadsProfile);
    Write(folder.filePath("broken.qxi"), "<InputProfile><Manufacturer>Broken</Manu");
    Write(folder.filePath("hid.qxi"), "<InputProfile><Manufacturer>A</Manufacturer><Model>B</Model>"
                                      "<Type>HID</Type></InputProfile>");
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing.
    ASSERT_EQ(mkfifo(folder.filePath("fifo.qxi").toLocal8Bit().constData(), 0600), 0);
    const QString notAFolder = userFolder.filePath("profiles");
    Write(notAFolder, "a file where a folder should be");
    std::string folders = folder.path().toStdString() + ":" + notAFolder.toStdString();
    const QString locked = userFolder.filePath("locked");
    if (geteuid() != 0) { // root reads any folder
        QDir().mkpath(locked);
        chmod(locked.toLocal8Bit().constData(), 0);
        folders += ":" + locked.toStdString();
    }
    // Must be set before the module opens. The overwrite flag matters because the test runs once
    // per MIDI system, each time with new temporary folders.
    setenv("GLIMMERAX_MIDI_PROFILES", folders.c_str(), 1);
    ClearReportedErrors();

    MidiPeer peer(Api());
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    // The profile is chosen by manufacturer and model joined with a space.
    m.open(peer.KeysName() + "|2|Test Pads");
    EXPECT_TRUE(Reported("broken.qxi is damaged (line 1"));
    EXPECT_TRUE(Reported("cannot read controller profile " + folder.filePath("fifo.qxi").toStdString()));
    EXPECT_TRUE(Reported(notAFolder.toStdString() + " is not a folder"));
    if (geteuid() != 0)
        EXPECT_TRUE(Reported("cannot read the controller profile folder " + locked.toStdString()));

    // A prefix test. The channel numbered 300 is left out without a gap, so Wheel takes output 3,
    // and output 5, beyond the four controls, keeps its default name.
    EXPECT_EQ(std::string(m.record->OutputNames).rfind("Master|Pad 1|Wheel|Knob on 3|Output 5|", 0), 0u)
        << m.record->OutputNames;
    // Saving writes out the bindings taken from the profile next to its name; the feedback values
    // 0 and 3 return as the note's table.
    std::string expected = peer.KeysName() + "|2|Test Pads|cc 7 =Master|note 36 onoff table 0,3 =Pad 1|"
                                             "bend =Wheel|cc 9 ch3 =Knob on 3";
    // Outputs 5 to 16 are unbound, and each adds just an empty field.
    for (int k = 4; k < kOutputs; ++k)
        expected += "|";
    EXPECT_EQ(m.save(), expected);

    // The bound controls work on the module's channel (2), the knob on its own.
    std::vector<uint16_t> v;
    // The message is sent again on every try, so one sent before the connection is up does no
    // harm.
    EXPECT_TRUE(Until([&] { peer.Send({0xB1, 7, 127}); v = Pass(m, kOutputs); }, [&] { return v[0] == 5119; }));
    // Velocity 9 already gives the full 5119, since an onoff note does not scale with velocity.
    EXPECT_TRUE(Until([&] { peer.Send({0x91, 36, 9}); v = Pass(m, kOutputs); }, [&] { return v[1] == 5119; }));
    EXPECT_TRUE(Until([&] { peer.Send({0xB2, 9, 127}); v = Pass(m, kOutputs); }, [&] { return v[3] == 5119; }));

    // A profile that is not there: said once, the bindings stay empty, the text stays.
    ClearReportedErrors();
    ModuleInstance other(lib);
    other.open("|any|No Such Profile");
    EXPECT_TRUE(Reported("no controller profile 'No Such Profile'"));
    // The first bindings are empty, yet the unknown profile name is kept in the saved text.
    EXPECT_EQ(other.save().rfind("|any|No Such Profile|||", 0), 0u);
}

TEST_P(MidiProfiles, QlcPlusApcMiniFromItsSecondControlOn)
{
    const char *apc = "/usr/share/qlcplus/inputprofiles/Akai-APCMini.qxi";
    if (access(apc, R_OK) != 0)
        GTEST_SKIP() << "QLC+'s profiles (qlcplus-data) are not installed";
    // The environment belongs to the whole process, so the folders set by the test above would
    // otherwise still apply here.
    unsetenv("GLIMMERAX_MIDI_PROFILES");
    ModuleLibrary lib("in_midi");
    ModuleInstance m(lib);
    // The @9 suffix shifts the start within the profile: output 1 gets Slider 9, and the buttons
    // follow from output 2.
    m.open("APC MINI|any|Akai APC Mini@9");
    const std::string names = m.record->OutputNames;
    EXPECT_EQ(names.rfind("Slider 9|Button 1-8|", 0), 0u) << names;
    EXPECT_NE(m.save().find("|cc 56 =Slider 9|note 0 "), std::string::npos) << m.save();
}

INSTANTIATE_TEST_SUITE_P(System, MidiProfiles, ::testing::Values("jack", "alsa"), SystemName);

} // namespace
