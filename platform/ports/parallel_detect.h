// Parallel ports as Linux lists them: /sys/class/parport/parportN and
// /proc/sys/dev/parport/parportN (base-addr, irq, dma), the I/O range from
// /proc/ioports. parportN is LPT(N + 1).
#pragma once

#include <string>

#include "gx_ports.h"

namespace gx::ports {

// The emulated port's folder (GLIMMERAX_PARPORT_EMU), "" when none is set.
std::string EmulatedPortFolder();
// The emulated port's register file and its write log.
std::string EmulatedPortFile(const std::string &folder);
std::string EmulatedPortLog(const std::string &folder);
// Its I/O address: where LPT1 sits on a PC.
constexpr uint16_t kEmulatedBase = 0x378;

// Clears ports[0..count-1], then fills the LPT entries found under root.
bool DetectParallelPortsUnder(const std::string &root, TGxDetectedPort *ports, int count);
// The emulated LPT1 alone.
bool DetectEmulatedPort(TGxDetectedPort *ports, int count);

// "/dev/parportN" under root for the port of entry index (LPT index + 1).
std::string PortDevice(const std::string &root, int index);

} // namespace gx::ports
