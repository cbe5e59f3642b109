// The port driver connection: ppdev for real ports, a three-byte file for the
// emulated one. Claims are shared by the whole process: the output and input
// modules of one port live in different libraries, and ppdev makes a second
// claim of a port wait until the first is released.
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "gx_common.h"
#include "gx_ports.h"
#include "direct_port.h"
#include "parallel_detect.h"
#include "port_messages.h"
#include "system_root.h"

using namespace gx::ports;

namespace {

constexpr int kPortCount = 8;
const char *const kErrorClass = "EOSError";

enum class Register { Data = 0, Status = 1, Control = 2 };

struct TClaim {
    int fd = -1;
    int users = 0;
};
std::map<int, TClaim> g_claims; // by port index (parportN)

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

} // namespace

struct TGxPortDriver {
    std::string emulatedFolder; // "" for real ports
    std::string root;
    TGxDetectedPort ports[kPortCount] = {};
    std::set<int> claimed;      // ports this connection holds a share of
    std::set<int> failed;       // ports that could not be claimed (reported once)
    std::set<uint16_t> unknown; // addresses looked for after a fresh detection
    std::map<int, bool> direct; // ports whose registers may be read directly (tried once)

    // Port index and register of an address; false when no port has it.
    bool Locate(uint16_t address, int &index, Register &reg)
    {
        for (int pass = 0; pass < 2; ++pass) {
            for (int n = 0; n < kPortCount; ++n) {
                const TGxDetectedPort &p = ports[n];
                if (p.RangeLength < 3 || address < p.BaseAddress || address > p.BaseAddress + 2)
                    continue;
                index = n;
                reg = static_cast<Register>(address - p.BaseAddress);
                return true;
            }
            // A port that appeared since the connection opened: look once more.
            if (pass == 1 || !emulatedFolder.empty() || !unknown.insert(address).second)
                return false;
            DetectParallelPortsUnder(root, ports, kPortCount);
        }
        return false;
    }

    // The shared descriptor of port index, claimed on first use; -1 when the port
    // cannot be used (the reason is reported once).
    int Claimed(int index)
    {
        if (claimed.count(index))
            return g_claims[index].fd;
        if (failed.count(index))
            return -1;
        TClaim &claim = g_claims[index];
        if (claim.users == 0) {
            std::string problem;
            claim.fd = Claim(index, problem);
            if (claim.fd < 0) {
                failed.insert(index);
                ReportError(kErrorClass, problem);
                return -1;
            }
        }
        ++claim.users;
        claimed.insert(index);
        return claim.fd;
    }

    int Claim(int index, std::string &problem) const
    {
        const std::string device = PortDevice(root, index);
        std::string holder;
        const std::string active =
            UnderRoot(root, "/proc/sys/dev/parport/parport" + std::to_string(index) + "/devices/active");
        // PPCLAIM would wait for as long as another driver holds the port.
        if (ReadSmallFile(active, holder) && !Trimmed(holder).empty() && Trimmed(holder) != "none") {
            problem = BusyText(device, Trimmed(holder));
            return -1;
        }
        const int fd = open(device.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            problem = OpenFailureText(device, errno);
            return -1;
        }
        if (ioctl(fd, PPCLAIM) != 0) {
            problem = ClaimFailureText(device, errno);
            close(fd);
            return -1;
        }
        return fd;
    }

    void ReleaseAll()
    {
        for (int index : claimed) {
            TClaim &claim = g_claims[index];
            if (--claim.users == 0) {
                ioctl(claim.fd, PPRELEASE);
                close(claim.fd);
                g_claims.erase(index);
            }
        }
        claimed.clear();
    }

    uint8_t Read(uint16_t address)
    {
        int index = 0;
        Register reg{};
        if (!Locate(address, index, reg))
            return 0;
        if (!emulatedFolder.empty())
            return ReadEmulated(reg);
        const int fd = Claimed(index);
        unsigned char value = 0;
        const unsigned long request = reg == Register::Data     ? PPRDATA
                                      : reg == Register::Status ? PPRSTATUS
                                                                : PPRCONTROL;
        if (fd < 0 || ioctl(fd, request, &value) != 0)
            return 0;
        return value;
    }

    // The control pins; false (reported once per port) when they cannot be read.
    bool ReadControlPins(uint16_t address, uint8_t &value)
    {
        int index = 0;
        Register reg{};
        value = 0;
        if (!Locate(address, index, reg) || reg != Register::Control)
            return false;
        auto known = direct.find(index);
        if (known == direct.end()) {
            std::string why;
            bool granted = false;
            if (!emulatedFolder.empty()) {
                granted = access((EmulatedPortFile(emulatedFolder) + ".ppdev").c_str(), F_OK) != 0;
                if (!granted)
                    why = "the emulated port acts as one reached through ppdev alone";
            } else {
                granted = OpenDirectAccess(ports[index].BaseAddress, why);
            }
            if (!granted) {
                char at[24];
                std::snprintf(at, sizeof at, "0x%llX", static_cast<unsigned long long>(ports[index].BaseAddress));
                ReportError(kErrorClass, std::string("The control pins (17, 16, 14 and 1) of ") + ports[index].Name +
                                             " cannot be read on this port: the port driver gives back only the value "
                                             "last written, and reading the registers at " + at +
                                             " directly is not possible, as " + why +
                                             ". Those inputs send 0.");
            }
            known = direct.emplace(index, granted).first;
        }
        if (!known->second)
            return false;
        value = emulatedFolder.empty() ? ReadDirect(address) : ReadEmulated(reg);
        return true;
    }

    void Write(uint16_t address, uint8_t value)
    {
        int index = 0;
        Register reg{};
        if (!Locate(address, index, reg) || reg == Register::Status) // status lines are inputs
            return;
        if (!emulatedFolder.empty()) {
            WriteEmulated(reg, value);
            return;
        }
        const int fd = Claimed(index);
        unsigned char byte = value;
        // ppdev carries control bits 0 to 3; bits 4 to 7 (interrupt enable,
        // direction) stay with the kernel's port driver.
        if (fd >= 0)
            ioctl(fd, reg == Register::Data ? PPWDATA : PPWCONTROL, &byte);
    }

    // Opened per access, so a tool that edits the file sees the port and the
    // port sees the tool at once.
    uint8_t ReadEmulated(Register reg) const
    {
        const int fd = open(EmulatedPortFile(emulatedFolder).c_str(), O_RDONLY | O_CLOEXEC);
        unsigned char value = 0;
        if (fd >= 0) {
            if (pread(fd, &value, 1, static_cast<off_t>(reg)) != 1)
                value = 0;
            close(fd);
        }
        return value;
    }

    void WriteEmulated(Register reg, uint8_t value) const
    {
        const int fd = open(EmulatedPortFile(emulatedFolder).c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        const bool written = pwrite(fd, &value, 1, static_cast<off_t>(reg)) == 1;
        close(fd);
        const int log = open(EmulatedPortLog(emulatedFolder).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (log < 0)
            return;
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%s 0x%02x\n",
                                    reg == Register::Data ? "data" : "control", value);
        if (written && n > 0) {
            const ssize_t logged = write(log, line, static_cast<size_t>(n));
            (void)logged; // a log that cannot take the line loses it; the port is written
        }
        close(log);
    }
};

namespace {

void Tell(const std::string &text, char *message, int32_t maxLen)
{
    CopyText(text, message, maxLen);
}

// The emulated port's file, made as three zero bytes when missing.
bool PrepareEmulatedPort(const std::string &folder, std::string &problem)
{
    const std::string file = EmulatedPortFile(folder);
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = file + ": " + std::strerror(errno) + ".";
        return false;
    }
    const off_t size = lseek(fd, 0, SEEK_END);
    bool ok = true;
    if (size >= 0 && size < 3) {
        const unsigned char zeros[3] = {0, 0, 0};
        ok = pwrite(fd, zeros + size, static_cast<size_t>(3 - size), size) == 3 - size;
        if (!ok)
            problem = file + ": " + std::strerror(errno) + ".";
    }
    close(fd);
    return ok;
}

// Some port whose device opens for reading and writing; the claim waits for
// the first access. The problem of the first port that fails is kept.
bool SomePortOpens(TGxPortDriver &d, std::string &problem)
{
    bool anyPort = false;
    for (int n = 0; n < kPortCount; ++n) {
        if (d.ports[n].RangeLength < 3)
            continue;
        anyPort = true;
        const std::string device = PortDevice(d.root, n);
        const int fd = open(device.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        if (problem.empty())
            problem = OpenFailureText(device, errno);
    }
    if (!anyPort)
        problem = "No parallel port found: " + UnderRoot(d.root, "/sys/class/parport") +
                  " lists no port with an I/O address.";
    return false;
}

} // namespace

extern "C" {

GX_PLATFORM_API TGxBool GxDetectParallelPorts(TGxDetectedPort *ports, int32_t count)
{
    const std::string emulated = EmulatedPortFolder();
    if (!emulated.empty())
        return DetectEmulatedPort(ports, count) ? 1 : 0;
    return DetectParallelPortsUnder(SystemRoot(), ports, count) ? 1 : 0;
}

GX_PLATFORM_API TGxPortDriver *GxPortDriverOpen(char *message, int32_t maxLen)
{
    auto *d = new TGxPortDriver;
    d->root = SystemRoot();
    d->emulatedFolder = EmulatedPortFolder();
    std::string problem;
    bool ok = false;
    if (!d->emulatedFolder.empty()) {
        DetectEmulatedPort(d->ports, kPortCount);
        ok = PrepareEmulatedPort(d->emulatedFolder, problem);
    } else {
        DetectParallelPortsUnder(d->root, d->ports, kPortCount);
        ok = SomePortOpens(*d, problem);
    }
    if (!ok) {
        Tell(problem, message, maxLen);
        delete d;
        return nullptr;
    }
    Tell("", message, maxLen);
    return d;
}

GX_PLATFORM_API void GxPortDriverClose(TGxPortDriver *driver)
{
    if (!driver)
        return;
    driver->ReleaseAll();
    delete driver;
}

GX_PLATFORM_API uint8_t GxPortRead(TGxPortDriver *driver, uint16_t address)
{
    return driver ? driver->Read(address) : 0;
}

GX_PLATFORM_API TGxBool GxPortReadControlPins(TGxPortDriver *driver, uint16_t address, uint8_t *value)
{
    uint8_t read = 0;
    const bool ok = driver && driver->ReadControlPins(address, read);
    if (value)
        *value = read;
    return ok ? 1 : 0;
}

GX_PLATFORM_API void GxPortWrite(TGxPortDriver *driver, uint16_t address, uint8_t value)
{
    if (driver)
        driver->Write(address, value);
}

} // extern "C"
