// ParallelPort input: the four control pins. The driver's read of the control
// register gives back the value last written, not the pins, so they are read
// from the port's registers directly; where that is not allowed the status bar
// is told once and those outputs send 0, not a fixed level that looks read.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sys/io.h>
#include <string>

#include "error_capture.h"
#include "hardware_support.h"
#include "module_harness.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

int ReportsContaining(const std::string &text)
{
    int n = 0;
    for (const std::string &e : gxtest::ReportedErrors())
        n += e.find(text) != std::string::npos;
    return n;
}

// Whether this process may reach port registers (CAP_SYS_RAWIO, bit 17).
bool HasRawIo()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("CapEff:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> 17) & 1u;
    return false;
}

} // namespace

TEST(ControlPins, WhereThePinsCannotBeReadTheStatusBarIsToldOnceAndTheySendZero)
{
    gxtest::EmulatedPort port;
    gxtest::WriteFile(port.File() + ".ppdev", ""); // as a port reached through ppdev alone
    gxtest::ClearReportedErrors();
    ModuleLibrary lib("in_lptpins");
    ModuleInstance m(lib);
    m.open("1");
    port.Set(0xFF, 0x80, 0x04); // every pin on
    EXPECT_EQ(gxtest::PinString(m), "111100001") << "the status pins still read; the control pins send 0";
    EXPECT_EQ(gxtest::PinString(m), "111100001");
    EXPECT_EQ(ReportsContaining("The control pins (17, 16, 14 and 1) of LPT1 (emulated) cannot be read on this port"), 1)
        << (gxtest::ReportedErrors().empty() ? std::string() : gxtest::ReportedErrors().back());
}

TEST(ControlPins, ARealPortReadsItsPinsDirectlyOrSaysWhatIsMissing)
{
    // A port at 0x378 in a temporary system root; its device is no real ppdev
    // device, so only the direct read can give the control pins.
    QTemporaryDir root;
    const std::string r = root.path().toStdString();
    gxtest::WriteFile(r + "/sys/class/parport/parport0/uevent", "");
    gxtest::WriteFile(r + "/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
    gxtest::WriteFile(r + "/proc/ioports", "  0378-037f : parport0\n");
    gxtest::WriteFile(r + "/dev/parport0", "");
    gxtest::ScopedEnv noEmulation("GLIMMERAX_PARPORT_EMU", std::nullopt);
    gxtest::ScopedEnv fakeRoot("GLIMMERAX_SYSTEM_ROOT", r);
    gxtest::ClearReportedErrors();
    ModuleLibrary lib("in_lptpins");
    ModuleInstance m(lib);
    m.open("1");
    const std::string pins = gxtest::PinString(m);
    gxtest::PinString(m);
    // Whether this machine lets the process reach the port's registers at all.
    const bool direct = ioperm(0x378, 3, 1) == 0;
    if (direct)
        ioperm(0x378, 3, 0);
    const int refused = ReportsContaining("cannot be read on this port");
    if (direct) {
        EXPECT_EQ(refused, 0) << "the registers were read directly";
    } else {
        EXPECT_EQ(refused, 1) << "said once";
        EXPECT_EQ(pins.substr(4, 4), "0000") << "unreadable control pins send 0";
        // Without the capability that is the reason; with it, the system may
        // still have no port I/O (a kernel without ioperm, a sandbox).
        EXPECT_EQ(ReportsContaining(HasRawIo() ? "the system refuses direct port access"
                                               : "lacks the CAP_SYS_RAWIO capability"),
                  1);
    }
}
