// Port detection, the port driver connection and the driver's state, against
// temporary trees in place of /sys, /proc, /dev and /lib.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "gx_ports.h"
#include "parallel_detect.h"
#include "port_messages.h"

namespace {

// Creates the parent folders first, so a test can name a deep path in an empty tree. An existing
// file is truncated, so a second call replaces the text instead of adding to it. The stream is a
// temporary that closes at the end of its statement, so the bytes are in the file before the next
// step reads them.
void Write(const std::string &path, const std::string &text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Sets an environment variable for one scope.
struct Env {
    // A null value means the variable is removed for the scope. Only the pointer to the name is
    // kept, so the name must outlive the object; the uses here pass literals.
    Env(const char *name, const char *value) : name(name)
    {
        // The old value is copied because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char *o = std::getenv(name))
            old = o, had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The flag separates a variable that was set to an empty text from one that was absent. Nested
    // objects for one variable unwind in reverse order, so each puts back what the one outside it
    // had set.
    ~Env()
    {
        if (had)
            setenv(name, old.c_str(), 1);
        else
            unsetenv(name);
    }
    const char *name;
    std::string old;
    bool had = false;
};

class Ports : public ::testing::Test {
protected:
    std::string Root() const { return dir_.path().toStdString(); }
    // Must stay declared before root_, whose initializer reads this path. Destruction runs the
    // other way round, so the environment is restored before the folder goes.
    QTemporaryDir dir_;
    // Without this, a value from the calling shell would put the emulated port in place of the
    // tree the tests build.
    Env noEmulation_{"GLIMMERAX_PARPORT_EMU", nullptr};
    Env root_{"GLIMMERAX_SYSTEM_ROOT", dir_.path().toLocal8Bit().constData()};
};

} // namespace

TEST_F(Ports, DetectionReadsSysfsProcAndTheIoRanges)
{
    const std::string r = Root();
    Write(r + "/sys/class/parport/parport0/uevent", "");
    // Two numbers on one line: the first, 888 = 0x378, is the expected base, and 1912 = 0x778 must
    // not be taken for it.
    Write(r + "/proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
    Write(r + "/proc/sys/dev/parport/parport0/irq", "7\n");
    // A negative number is expected to come out as "not known", not as a channel.
    Write(r + "/proc/sys/dev/parport/parport0/dma", "-1\n");
    // Both ends of a range count: 0x37f - 0x378 + 1 = 8, the length expected for LPT1. The
    // enclosing bus range and the second parport0 range must not be used instead.
    Write(r + "/proc/ioports", "0000-0cf7 : PCI Bus 0000:00\n"
                               "  0378-037f : parport0\n"
                               "  0778-077a : parport0\n"
                               "  d010-d012 : parport1\n");
    Write(r + "/proc/sys/dev/parport/parport1/base-addr", "632\n"); // 0x278, no range of its own
    Write(r + "/proc/sys/dev/parport/parport1/dma", "3\n");
    Write(r + "/sys/class/parport/parport2/uevent", ""); // known, no address
    // Names count from one, so parport0 is LPT1 and the eight entries end at parport7.
    Write(r + "/sys/class/parport/parport9/uevent", "");  // beyond LPT8
    // No number after the prefix, so it must not take up an entry.
    Write(r + "/sys/class/parport/parportx/uevent", "");

    TGxDetectedPort ports[8];
    ASSERT_TRUE(GxDetectParallelPorts(ports, 8));
    struct Expect {
        const char *name;
        uint64_t base;
        uint32_t range;
        int irq, dma; // -1: not known
    } expected[8] = {
        {"LPT1 (parport0)", 0x378, 8, 7, -1}, {"LPT2 (parport1)", 0x278, 3, -1, 3}, {"LPT3 (parport2)", 0, 0, -1, -1},
        {"", 0, 0, -1, -1}, {"", 0, 0, -1, -1}, {"", 0, 0, -1, -1}, {"", 0, 0, -1, -1}, {"", 0, 0, -1, -1},
    };
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_STREQ(ports[n].Name, expected[n].name);
        EXPECT_EQ(ports[n].BaseAddress, expected[n].base);
        EXPECT_EQ(ports[n].RangeLength, expected[n].range);
        // The flag is compared for each entry, the value only where one is expected, so the test
        // asks nothing of the value behind a cleared flag.
        EXPECT_EQ(ports[n].InterruptKnown != 0, expected[n].irq >= 0);
        if (expected[n].irq >= 0) {
            EXPECT_EQ(ports[n].Interrupt, static_cast<uint32_t>(expected[n].irq));
        }
        EXPECT_EQ(ports[n].DmaKnown != 0, expected[n].dma >= 0);
        if (expected[n].dma >= 0) {
            EXPECT_EQ(ports[n].DmaChannel, static_cast<uint32_t>(expected[n].dma));
        }
    }

    // An empty system: nothing found, every entry cleared.
    std::filesystem::remove_all(r + "/sys");
    std::filesystem::remove_all(r + "/proc");
    // The same array goes in again, still holding the first result, so an empty name shows that
    // old entries are wiped even when the call returns false.
    ASSERT_FALSE(GxDetectParallelPorts(ports, 8));
    EXPECT_STREQ(ports[0].Name, "");
    EXPECT_EQ(ports[0].RangeLength, 0u);
}

// The cases share one tree and build on each other: the second adds the address, the third adds
// the device while the address stays. Their order is therefore part of the test.
TEST_F(Ports, TheDriverSaysWhyAPortCannotBeReached)
{
    const std::string r = Root();
    struct Case {
        const char *what;
        std::function<void()> prepare;
        const char *message; // "" = the driver opens
    } cases[] = {
        {"no port at all", [] {}, "No parallel port found"},
        {"a port without its device: ppdev is not loaded",
         [&] { Write(r + "/proc/sys/dev/parport/parport0/base-addr", "888\n"); },
         "/dev/parport0 does not exist: the parallel-port device driver (kernel module ppdev) is not loaded"},
        {"the device exists", [&] { Write(r + "/dev/parport0", ""); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // The size passed is one less than the array, so the last byte stays zero from this
        // initializer and the text ends even when 511 characters are filled in.
        char message[512] = "untouched";
        TGxPortDriver *driver = GxPortDriverOpen(message, sizeof message - 1);
        EXPECT_EQ(driver != nullptr, std::string(c.message).empty());
        // Searching for an empty text succeeds at position 0, so this check asks nothing of the
        // message in the case where the driver opens.
        EXPECT_NE(std::string(message).find(c.message), std::string::npos) << message;
        if (*c.message) {
            EXPECT_NE(std::string(message).find(r), std::string::npos) << "names the place it looked";
        }
        // Also reached with a null driver in the failing cases, so closing null has to be
        // accepted.
        GxPortDriverClose(driver);
    }
}

TEST_F(Ports, MessagesNameTheDeviceAndWhatIsMissing)
{
    // Needs no device: the text is made from the path and the errno value alone.
    const std::string denied = gx::ports::OpenFailureText("/dev/parport0", EACCES);
    EXPECT_NE(denied.find("/dev/parport0: permission denied"), std::string::npos);
    EXPECT_NE(denied.find("group lp"), std::string::npos);
    EXPECT_EQ(gx::ports::BusyText("/dev/parport1", "lp0"), "/dev/parport1 is in use by lp0; the port is left alone.");
}

TEST_F(Ports, APortHeldByAnotherDriverIsLeftAlone)
{
    const std::string r = Root();
    Write(r + "/proc/sys/dev/parport/parport0/base-addr", "888\n");
    Write(r + "/proc/sys/dev/parport/parport0/devices/active", "lp0\n");
    Write(r + "/dev/parport0", "");
    char message[512] = {};
    TGxPortDriver *driver = GxPortDriverOpen(message, sizeof message - 1);
    // Opening succeeds although devices/active names a holder; the refusal comes with the first
    // access.
    ASSERT_NE(driver, nullptr) << message;
    GxPortWrite(driver, 0x378, 0x55); // reported, not claimed, not written
    EXPECT_EQ(GxPortRead(driver, 0x378), 0);
    // The device is an ordinary file here, so a write that got through would leave bytes in it.
    EXPECT_EQ(Read(r + "/dev/parport0"), "");
    GxPortDriverClose(driver);
}

TEST_F(Ports, TheEmulatedPortIsThreeBytesOfAFile)
{
    QTemporaryDir emu;
    const std::string folder = emu.path().toStdString();
    Env emulation("GLIMMERAX_PARPORT_EMU", folder.c_str());

    TGxDetectedPort ports[8];
    ASSERT_TRUE(GxDetectParallelPorts(ports, 8));
    EXPECT_STREQ(ports[0].Name, "LPT1 (emulated)");
    EXPECT_EQ(ports[0].BaseAddress, 0x378u);
    EXPECT_EQ(ports[0].RangeLength, 3u);
    // A length of 0 marks an unused entry: emulation offers one port only.
    EXPECT_EQ(ports[1].RangeLength, 0u);

    char message[256] = {};
    TGxPortDriver *driver = GxPortDriverOpen(message, sizeof message - 1);
    ASSERT_NE(driver, nullptr) << message;
    // Built from a count, because a literal of zero bytes would end at the first one.
    EXPECT_EQ(Read(folder + "/parport0"), std::string(3, '\0')) << "made as three zero bytes";

    Write(folder + "/parport0.log", "");
    GxPortWrite(driver, 0x378, 0xA5);
    GxPortWrite(driver, 0x379, 0x11); // status lines are inputs
    GxPortWrite(driver, 0x37A, 0x0B);
    GxPortWrite(driver, 0x37B, 0x22); // beyond the three registers
    GxPortWrite(driver, 0x278, 0x33); // no port there
    // The byte position is the address minus 0x378: 0xA5 lands at 0 and 0x0B at 2, while the
    // status byte at 1 keeps its zero. Of the five writes, only these two reach the file and the
    // log.
    EXPECT_EQ(Read(folder + "/parport0"), std::string("\xA5\x00\x0B", 3));
    EXPECT_EQ(Read(folder + "/parport0.log"), "data 0xa5\ncontrol 0x0b\n");

    Write(folder + "/parport0", std::string("\x01\x78\xF4", 3)); // a tool sets the pins
    // The file now differs from what the driver wrote, so these reads show that it is consulted
    // again and that its bytes come back unchanged.
    EXPECT_EQ(GxPortRead(driver, 0x378), 0x01);
    EXPECT_EQ(GxPortRead(driver, 0x379), 0x78);
    EXPECT_EQ(GxPortRead(driver, 0x37A), 0xF4);
    EXPECT_EQ(GxPortRead(driver, 0x37B), 0x00);
    Write(folder + "/parport0", "\x07"); // cut short: missing registers read 0
    EXPECT_EQ(GxPortRead(driver, 0x378), 0x07);
    // Offset 2 lies past the single byte left, so the result is 0 and not the earlier 0xF4.
    EXPECT_EQ(GxPortRead(driver, 0x37A), 0x00);
    GxPortDriverClose(driver);

    // A folder that cannot hold the file: no driver, and the message says where.
    Env missing("GLIMMERAX_PARPORT_EMU", (folder + "/no/such/folder").c_str());
    // The new folder takes effect within the same process, so the variable has to be looked up at
    // each opening.
    EXPECT_EQ(GxPortDriverOpen(message, sizeof message - 1), nullptr);
    EXPECT_NE(std::string(message).find(folder + "/no/such/folder/parport0"), std::string::npos) << message;
}

// Each case changes the tree the previous one left, so they cannot be reordered. State and error
// are independent: a loaded module counts as running even when the boot list is absent.
TEST_F(Ports, TheDriverStateFollowsTheBootListTheKernelAndTheLoadedModules)
{
    const std::string r = Root();
    struct utsname names {};
    uname(&names);
    // The folder carries the release of the running kernel, so the test asks uname instead of
    // fixing a name.
    const std::string modules = r + "/lib/modules/" + names.release;
    const std::string list = r + "/etc/modules-load.d/glimmerax-ppdev.conf";
    struct Case {
        const char *what;
        std::function<void()> prepare;
        int state, error;
        std::string path;
    } cases[] = {
        {"nothing installed", [] {}, GX_DRIVER_STOPPED, GX_DRIVER_NOT_INSTALLED, ""},
        {"installed, but the kernel has no ppdev", [&] { Write(list, "ppdev\n"); }, GX_DRIVER_STOPPED,
         GX_DRIVER_FILE_MISSING, ""},
        {"installed and stopped",
         [&] { Write(modules + "/modules.dep", "kernel/drivers/char/ppdev.ko.xz: kernel/drivers/parport/parport.ko.xz\n"); },
         GX_DRIVER_STOPPED, 0, modules + "/kernel/drivers/char/ppdev.ko.xz"},
        {"running", [&] { Write(r + "/proc/modules", "lp 28672 0 - Live 0x0\nppdev 24576 0 - Live 0x0\n"); },
         GX_DRIVER_RUNNING, 0, modules + "/kernel/drivers/char/ppdev.ko.xz"},
        {"loaded by someone else, not installed", [&] { std::filesystem::remove(list); }, GX_DRIVER_RUNNING,
         GX_DRIVER_NOT_INSTALLED, ""},
        {"built into the kernel",
         [&] {
             Write(list, "ppdev\n");
             // Emptying the module list and modules.dep leaves modules.builtin as the only source
             // for both the running state and the path, which now ends in .ko, not .ko.xz.
             Write(r + "/proc/modules", "");
             Write(modules + "/modules.dep", "");
             Write(modules + "/modules.builtin", "kernel/drivers/char/ppdev.ko\n");
         },
         GX_DRIVER_RUNNING, 0, modules + "/kernel/drivers/char/ppdev.ko"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        TGxPortDriverStatus status;
        // A null root makes the query use the root from the environment.
        GxPortDriverQuery(nullptr, &status);
        EXPECT_EQ(status.State, c.state);
        EXPECT_EQ(status.LastError, c.error);
        // The path is expected to be empty whenever an error is set, even in the fifth case, where
        // modules.dep still names the file.
        EXPECT_EQ(std::string(status.Path), c.path);
    }
    // An explicit root wins over the environment.
    TGxPortDriverStatus status;
    // The boot list exists under the environment's root at this point, so "not installed" can only
    // come from the explicit one.
    GxPortDriverQuery((r + "/elsewhere").c_str(), &status);
    EXPECT_EQ(status.LastError, GX_DRIVER_NOT_INSTALLED);
}
