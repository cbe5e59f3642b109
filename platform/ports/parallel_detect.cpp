/*
 * Fills a caller's table of parallel ports in which the entry number is the N of parportN.
 * DetectParallelPortsUnder gathers the numbers from two system folders, then reads address,
 * interrupt and DMA channel for each port found and looks up its I/O range in /proc/ioports.
 * DetectEmulatedPort fills the first entry with fixed values instead, and small helpers name the
 * files behind the emulated port. No device is opened or claimed here.
 */
#include "parallel_detect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "system_root.h"

namespace gx::ports {

namespace {

// N from "parportN", or -1.
int PortIndexOfName(const std::string &name)
{
    static const std::string prefix = "parport";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    int n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // The test against 1000 runs before the next digit is added, so n stays at 10009 or less
        // and cannot overflow.
        if (name[i] < '0' || name[i] > '9' || n > 1000)
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Marks present[N] for every parportN in folder.
void CollectPorts(const std::string &folder, bool *present, int count)
{
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields an empty loop instead of an exception,
    // so either source may be missing.
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        const int n = PortIndexOfName(entry.path().filename().string());
        if (n >= 0 && n < count)
            present[n] = true;
    }
}

// The range of /proc/ioports ("  0378-037a : parport0") that holds base and
// belongs to the port; 0 when none does.
uint32_t IoRangeLength(const std::string &root, const std::string &portName, uint64_t base)
{
    std::string text;
    if (!ReadSmallFile(UnderRoot(root, "/proc/ioports"), text))
        return 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The whole rest of the line must equal the name, so parport1 does not match parport10.
        const size_t colon = line.find(" : ");
        if (colon == std::string::npos || line.substr(colon + 3) != portName)
            continue;
        unsigned long long first = 0, last = 0;
        if (std::sscanf(line.c_str(), " %llx-%llx", &first, &last) != 2 || last < first)
            continue;
        // Both ends count: 0378-037a gives 0x37a - 0x378 + 1 = 3. A port may list several ranges,
        // and those without base are passed over.
        if (base >= first && base <= last)
            return static_cast<uint32_t>(last - first + 1);
    }
    return 0;
}

void SetName(TGxDetectedPort &port, const std::string &name)
{
    std::snprintf(port.Name, sizeof port.Name, "%s", name.c_str());
}

} // namespace

std::string EmulatedPortFolder()
{
    const char *dir = std::getenv("GLIMMERAX_PARPORT_EMU");
    return dir ? dir : "";
}

std::string EmulatedPortFile(const std::string &folder)
{
    return folder + "/parport0";
}

std::string EmulatedPortLog(const std::string &folder)
{
    return folder + "/parport0.log";
}

bool DetectParallelPortsUnder(const std::string &root, TGxDetectedPort *ports, int count)
{
    if (!ports || count <= 0)
        return false;
    // The whole table is cleared, including entries from 64 on, which are not filled below.
    std::memset(ports, 0, sizeof(TGxDetectedPort) * static_cast<size_t>(count));
    bool present[64] = {};
    const int limit = count < 64 ? count : 64;
    CollectPorts(UnderRoot(root, "/sys/class/parport"), present, limit);
    CollectPorts(UnderRoot(root, "/proc/sys/dev/parport"), present, limit);

    bool any = false;
    for (int n = 0; n < limit; ++n) {
        // Gaps are not closed up: with parport1 alone, entry 1 becomes LPT2 and entry 0 stays
        // zero.
        if (!present[n])
            continue;
        any = true;
        TGxDetectedPort &port = ports[n];
        const std::string name = "parport" + std::to_string(n);
        SetName(port, "LPT" + std::to_string(n + 1) + " (" + name + ")");
        const std::string proc = UnderRoot(root, "/proc/sys/dev/parport/" + name);
        long long value = 0;
        // A port without a usable address keeps RangeLength 0, and the port driver passes over it;
        // it still counts as found here.
        if (ReadFirstNumber(proc + "/base-addr", value) && value > 0 && value <= 0xFFFF) {
            port.BaseAddress = static_cast<uint64_t>(value);
            port.RangeLength = IoRangeLength(root, name, port.BaseAddress);
            if (port.RangeLength == 0)
                port.RangeLength = 3; // data, status, control: what ppdev offers
        }
        // Zero is taken as a valid number, so InterruptKnown, not the value, tells whether an
        // interrupt was read.
        if (ReadFirstNumber(proc + "/irq", value) && value >= 0) {
            port.InterruptKnown = 1;
            port.Interrupt = static_cast<uint32_t>(value);
        }
        if (ReadFirstNumber(proc + "/dma", value) && value >= 0) {
            port.DmaKnown = 1;
            port.DmaChannel = static_cast<uint32_t>(value);
        }
    }
    return any;
}

bool DetectEmulatedPort(TGxDetectedPort *ports, int count)
{
    if (!ports || count <= 0)
        return false;
    std::memset(ports, 0, sizeof(TGxDetectedPort) * static_cast<size_t>(count));
    SetName(ports[0], "LPT1 (emulated)");
    ports[0].BaseAddress = kEmulatedBase;
    ports[0].RangeLength = 3;
    return true;
}

std::string PortDevice(const std::string &root, int index)
{
    return UnderRoot(root, "/dev/parport" + std::to_string(index));
}

} // namespace gx::ports
