// unitportdetect: the parallel ports of the system (LPT1 to LPT8) as the lamp
// and pin modules list and use them, and the serial ports (COM1 to COM16) the
// serial mouse chooses from.
#pragma once

#include <cstdint>
#include <string>

#include "gx_ports.h"

using TDetectedPort = TGxDetectedPort;

constexpr int kParallelPortCount = 8; // LPT1..LPT8
constexpr int kSerialPortCount = 16;  // COM1..COM16

// Fills ports for LPT1..LPT8 (entry n - 1 for LPTn); answers whether any was found.
bool DetectPorts(TDetectedPort (&ports)[kParallelPortCount]);

// The entry of port number 1..8 when it has data, status and control registers
// (a range of at least 3 addresses); null for 0, an unknown number or a port
// without such a range.
const TDetectedPort *UsablePort(const TDetectedPort (&ports)[kParallelPortCount], int32_t portNumber);

// The port address the registers are reached at: the base address's low 16 bits.
inline uint16_t PortBase(const TDetectedPort &port)
{
    return static_cast<uint16_t>(port.BaseAddress & 0xFFFFu);
}

// The port number in field `field` (1-based, comma-separated) of a settings
// text; 0 when the field is missing or not a number.
int32_t PortNumberField(const char *settingsText, int field);
// The output modules' settings text: "," and the port number.
std::string PortNumberText(int32_t portNumber);

// A list item: the port's name, " at 0x" and the base address in at least three
// upper-case hexadecimal digits ("LPT1 (parport0) at 0x378").
std::string PortListText(const TDetectedPort &port);

// The serial variant: fills ports for COM1..COM16 with names only; answers
// whether any was found. SerialPortDevice answers the device that COM n opens
// ("" when there is none).
bool DetectSerialPorts(TDetectedPort (&ports)[kSerialPortCount]);
std::string SerialPortDevice(int32_t comNumber);
