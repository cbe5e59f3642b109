// Reading a parallel port's registers directly, where ppdev cannot help: its
// control-register read answers the value last written, not the pins. Needs
// the port's I/O address and the CAP_SYS_RAWIO capability (x86 only).
#pragma once

#include <cstdint>
#include <string>

namespace gx::ports {

// Grants this process the three registers at base (ioperm up to 0x3FF, iopl
// above). False with the reason when the system refuses or has no port I/O.
bool OpenDirectAccess(uint64_t base, std::string &why);
// One register byte; only after OpenDirectAccess granted its port.
uint8_t ReadDirect(uint16_t address);

} // namespace gx::ports
