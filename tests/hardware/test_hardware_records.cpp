// What each hardware library tells the host, and the settings panels that
// choose a port or a device.
#include <gtest/gtest.h>

#include <csignal>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include "error_capture.h"
#include "hardware_support.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Numbers from 1 and ends each name with a bar, so Buttons(2) gives "Button 1 status|Button 2
// status|" and further names can be appended directly.
std::string Buttons(int count)
{
    std::string list;
    for (int k = 1; k <= count; ++k)
        list += "Button " + std::to_string(k) + " status|";
    return list;
}

std::string Lights()
{
    std::string list;
    for (int k = 1; k <= 32; ++k)
        list += "Light " + std::to_string(k) + " status|";
    return list;
}

// One library's expected record. The name lists are compared as whole strings, so spelling,
// capitals, order and a trailing bar all count.
struct RecordCase {
    const char *library;
    const char *descriptor;
    const char *name;
    bool hasSettings;
    int inputs, outputs;
    std::string inputNames, outputNames;
    bool exportsFinish;
};

} // namespace

TEST(HardwareRecords, DescriptorsNamesAndPorts)
{
    const RecordCase cases[] = {
        {"out_lamps", "OParallelPort|Hardware", "ParallelPort", true, 12, 0,
         "D0 (pin 2) status|D1 (pin 3) status|D2 (pin 4) status|D3 (pin 5) status|D4 (pin 6) status|"
         "D5 (pin 7) status|D6 (pin 8) status|D7 (pin 9) status|C3 (pin 17) status|C2 (pin 16) status|"
         "C1 (pin 14) status|C0 (pin 1) status",
         "", true},
        {"out_fancylamps", "OParallelPortMultiplex|Hardware", "ParallelPortMultiplex", true, 32, 0, Lights(), "",
         true},
        {"in_lptpins", "IParallelPort|Hardware", "ParallelPort", true, 0, 9, "",
         "S7 (pin 11) status|S6 (pin 10) status|S5 (pin 12) Status|S4 (pin 13) status|C3 (pin 17) status|"
         "C2 (pin 16) status|C1 (pin 14) status|C0 (pin 1) status|S3 (pin 15) status",
         true},
        {"in_commouse", "ISerialMouse|Hardware", "SerialMouse", true, 0, 5, "",
         "X axis value|Y axis value|Left button status|Right button status|Third button status", true},
        {"in_gamepad", "IJoystick|Hardware", "Joystick", true, 0, 39, "",
         Buttons(32) + "X axis value|Y axis value|Z axis value|R axis value|U axis value|V axis value|"
                       "POV control value",
         false},
        {"in_smallpad", "IMiniJoystick|Hardware", "MiniJoystick", true, 0, 7, "",
         Buttons(4) + "X axis value|Y axis value|Z axis value", false},
    };
    gxtest::EmulatedPort port; // the parallel-port modules find their driver
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        EXPECT_EQ(lib.descriptor(), c.descriptor);
        // The finish export is optional: the four port and mouse libraries have it, the two
        // joystick libraries do not.
        EXPECT_EQ(lib.finish != nullptr, c.exportsFinish);
        EXPECT_EQ(lib.openscene, nullptr);
        EXPECT_EQ(lib.keyboard, nullptr);
        ModuleInstance m(lib);
        const TModuleRecord *r = m.record;
        EXPECT_STREQ(r->Name, c.name);
        EXPECT_EQ(r->HasSettings != 0, c.hasSettings);
        EXPECT_EQ(r->InputCount, c.inputs);
        // The counts are stated apart from the names, so a row must keep both in step: in_gamepad
        // has 32 buttons, six axes and one POV control, 39 in all.
        EXPECT_EQ(r->OutputCount, c.outputs);
        EXPECT_EQ(std::string(r->InputNames), c.inputNames);
        EXPECT_EQ(std::string(r->OutputNames), c.outputNames);
        for (int32_t field : {r->Width, r->MinHeight, r->InputsTop, r->TitleTop, r->OutputsTop})
            EXPECT_EQ(field, -1);
        EXPECT_EQ(r->Services, nullptr);
    }
}

TEST(HardwareRecords, JoysticksLeaveTheProgramsSignalsAlone)
{
    // SDL would turn Ctrl+C and SIGTERM into events nobody reads.
    ModuleLibrary lib("in_gamepad");
    ModuleInstance m(lib);
    // Opening the module and asking for an output come first, so that handlers installed by either
    // step would be in place when they are read below.
    m.open("1");
    TValueBlock block = gxtest::Block(0);
    m.action(0, 1, block);
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        // With a null new action, sigaction only reads the current handler. The check needs a test
        // program that installs no handler of its own for these two signals.
        sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

TEST(HardwarePanels, TheParallelPortListShowsOnlyPortsWithAnIoRange)
{
    // A system with LPT1 at 0x378 and LPT2 known without an address; the device
    // of LPT1 exists (a plain file: it opens, but cannot be claimed).
    gxtest::ScopedEnv noEmulation("GLIMMERAX_PARPORT_EMU", std::nullopt);
    QTemporaryDir root;
    const std::string r = root.path().toStdString();
    // The first number is the base address in decimal: 888 is 0x378, the address the list must
    // show for this port.
    gxtest::WriteFile(r + "/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
    // This port appears only here and has no base-addr file, which is what must keep it out of the
    // list.
    gxtest::WriteFile(r + "/sys/class/parport/parport1/uevent", "");
    gxtest::WriteFile(r + "/dev/parport0", "");
    // Set before any library is loaded, and restored before the folder it names is deleted, as
    // locals are destroyed in reverse order.
    gxtest::ScopedEnv systemRoot("GLIMMERAX_SYSTEM_ROOT", r);

    struct Library {
        const char *name;
        int input, output; // a call that reaches the port
    } libraries[] = {{"out_lamps", 1, 0}, {"out_fancylamps", 8, 0}, {"in_lptpins", 0, 1}};
    for (const Library &l : libraries) {
        const char *name = l.name;
        SCOPED_TRACE(name);
        // Errors are collected across libraries, so they are cleared here; the count of one
        // further down then belongs to this library alone.
        gxtest::ClearReportedErrors();
        ModuleLibrary lib(name);
        ModuleInstance m(lib);
        ASSERT_EQ(m.record->HasSettings, 1) << "the device opens";
        QWidget details;
        lib.show(m.record, &details);
        const auto boxes = details.findChildren<QGroupBox *>();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0]->title(), QString(m.record->Name) + " Settings");
        EXPECT_EQ(boxes[0]->geometry(), QRect(4, 4, 728, 176));
        EXPECT_EQ(details.findChild<QLabel *>()->text(), "Parallel port:");
        // "(none)" holds index 0, so LPT1 is index 1, the number expected at the end of the saved
        // settings.
        EXPECT_EQ(gxtest::ListItems(details), (QStringList{"(none)", "LPT1 (parport0) at 0x378"}));
        QComboBox *list = gxtest::OnlyList(details);
        EXPECT_EQ(list->geometry().topLeft(), QPoint(8, 40));
        EXPECT_EQ(list->width(), 300);
        EXPECT_EQ(list->currentIndex(), 0);
        list->setCurrentIndex(1);
        const std::string saved = m.save();
        // Only the last character is compared, so the check does not depend on what a library
        // saves before the port number.
        EXPECT_EQ(saved.substr(saved.size() - 1), "1");
        // Hiding must take the group box out of the parent widget, which itself lives on; the next
        // line looks for leftovers.
        lib.hide(m.record);
        EXPECT_TRUE(details.findChildren<QGroupBox *>().isEmpty());

        // The plain file cannot be claimed: the pins read 0, said once.
        for (int pass = 0; pass < 3; ++pass) {
            // A new block for each pass, so nothing a module writes into one can carry over to the
            // next.
            TValueBlock block = gxtest::Block(5119);
            // Only the input being called is marked as wired. For in_lptpins, with no inputs, the
            // list is empty; for out_lamps it is "1|" followed by eleven bars.
            m.action(l.input, l.output, block, gxtest::Wired(m.record->InputCount, {l.input}));
        }
        // Three failing passes must give one message: the failure is reported the first time and
        // not repeated for every block.
        ASSERT_EQ(gxtest::ReportedErrors().size(), 1u);
        EXPECT_NE(gxtest::ReportedErrors()[0].find("/dev/parport0: the port cannot be claimed"), std::string::npos)
            << gxtest::ReportedErrors()[0];
        // A port that was not claimed must not be written to, so the file is still as empty as it
        // was made.
        EXPECT_EQ(gxtest::ReadFile(r + "/dev/parport0"), "") << "nothing written to the device file";
    }
}

TEST(HardwarePanels, TheChosenPortIsSelectedWhenThePanelShowsAgain)
{
    gxtest::EmulatedPort port;
    ModuleLibrary lib("out_lamps");
    ModuleInstance m(lib);
    // In this module's settings the part after the comma is the port's place in the list, so ",1"
    // must come back as index 1 below, and choosing "(none)" must save ",0".
    m.open(",1");
    QWidget details;
    lib.show(m.record, &details);
    EXPECT_EQ(gxtest::ListItems(details), (QStringList{"(none)", "LPT1 (emulated) at 0x378"}));
    EXPECT_EQ(gxtest::OnlyList(details)->currentIndex(), 1);
    gxtest::OnlyList(details)->setCurrentIndex(0);
    EXPECT_EQ(m.save(), ",0");
    // The panel's widgets are children of details, which is destroyed before the module instance.
    // Hiding first lets the module give them up while they still exist.
    lib.hide(m.record);
}
