/*
 * Reads x86 I/O ports directly; on other processors access is refused and reads give 0.
 * OpenDirectAccess has to succeed first, because inb without the permission faults.
 */
#include "direct_port.h"

#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define GX_PORT_IO 1
#endif

namespace gx::ports {

bool OpenDirectAccess(uint64_t base, std::string &why)
{
#ifdef GX_PORT_IO
    if (base == 0 || base + 2 > 0xFFFF) {
        why = "the port has no I/O address";
        return false;
    }
    // ioperm reaches ports up to 0x3FF: base 0x378 ends at 0x37A and uses it, while 0x3FE would
    // end at 0x400 and takes iopl.
    const int rc = base + 3 <= 0x400 ? ioperm(static_cast<unsigned long>(base), 3, 1) : iopl(3);
    if (rc == 0)
        return true;
    why = errno == EPERM ? "this program lacks the CAP_SYS_RAWIO capability (setcap cap_sys_rawio+ep glimmerax)"
                         : std::string("the system refuses direct port access: ") + std::strerror(errno);
    return false;
#else
    (void)base;
    why = "this processor has no port I/O";
    return false;
#endif
}

uint8_t ReadDirect(uint16_t address)
{
#ifdef GX_PORT_IO
    return inb(address);
#else
    (void)address;
    return 0;
#endif
}

} // namespace gx::ports
