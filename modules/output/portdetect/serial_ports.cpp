// The serial variant of the port detection: COM1 to COM16 on Linux. ttyS<k> is
// COM k + 1, as on a PC; other serial devices (USB adapters, ACM) take the free
// numbers in name order. GLIMMERAX_COM_PORTS=DIR replaces the system's list:
// DIR/COM1 .. DIR/COM16 (devices or links to them, such as a pty) are the ports.
#include <sys/stat.h>

#include <QSerialPortInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gx_module_support.h"
#include "unitportdetect.h"

namespace {

struct TSerialEntry {
    std::string name;
    std::string device;
};

void Name(TSerialEntry &entry, const std::string &description, int comNumber)
{
    entry.name = description + " (COM" + gx::Decimal(comNumber) + ", " + entry.device + ")";
}

// Entry n - 1 for COM n; an empty device where there is none.
std::vector<TSerialEntry> ListSerialPorts()
{
    std::vector<TSerialEntry> entries(kSerialPortCount);
    const char *folder = std::getenv("GLIMMERAX_COM_PORTS");
    if (folder && *folder) {
        for (int n = 1; n <= kSerialPortCount; ++n) {
            const std::string path = std::string(folder) + "/COM" + gx::Decimal(n);
            struct stat st {};
            if (stat(path.c_str(), &st) != 0)
                continue;
            entries[n - 1].device = path;
            Name(entries[n - 1], "Serial port", n);
        }
        return entries;
    }

    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo &a, const QSerialPortInfo &b) {
        return a.portName() < b.portName();
    });
    std::vector<const QSerialPortInfo *> others;
    for (const QSerialPortInfo &port : ports) {
        int k = -1;
        char rest = 0;
        const std::string name = port.portName().toStdString();
        if (std::sscanf(name.c_str(), "ttyS%d%c", &k, &rest) == 1 && k >= 0 && k < kSerialPortCount &&
            entries[k].device.empty()) {
            entries[k].device = port.systemLocation().toStdString();
            const QString description = port.description();
            Name(entries[k], description.isEmpty() ? "Serial port" : description.toStdString(), k + 1);
        } else {
            others.push_back(&port);
        }
    }
    int next = 0;
    for (const QSerialPortInfo *port : others) {
        while (next < kSerialPortCount && !entries[next].device.empty())
            ++next;
        if (next == kSerialPortCount)
            break;
        entries[next].device = port->systemLocation().toStdString();
        const QString description = port->description();
        Name(entries[next], description.isEmpty() ? "Serial port" : description.toStdString(), next + 1);
    }
    return entries;
}

} // namespace

bool DetectSerialPorts(TDetectedPort (&ports)[kSerialPortCount])
{
    std::memset(ports, 0, sizeof ports);
    bool any = false;
    const std::vector<TSerialEntry> entries = ListSerialPorts();
    for (int n = 0; n < kSerialPortCount; ++n) {
        if (entries[n].device.empty())
            continue;
        std::snprintf(ports[n].Name, sizeof ports[n].Name, "%s", entries[n].name.c_str());
        any = true;
    }
    return any;
}

std::string SerialPortDevice(int32_t comNumber)
{
    if (comNumber < 1 || comNumber > kSerialPortCount)
        return {};
    return ListSerialPorts()[comNumber - 1].device;
}
