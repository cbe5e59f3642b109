/*
 * Parallel-port access for the lamp and pin modules, and the state of the kernel
 * port driver (ppdev) for the host's driver page and the start-up check.
 *
 * Ports are found in /sys/class/parport and /proc/sys/dev/parport and reached
 * through ppdev (/dev/parportN): the data, status and control registers sit at
 * the port's base address, base + 1 and base + 2, as on a PC.
 *
 * Environment:
 *   GLIMMERAX_PARPORT_EMU=DIR  the only port is an emulated LPT1 at 0x378 whose
 *       data, status and control registers are bytes 0, 1 and 2 of DIR/parport0
 *       (made as three zero bytes when missing, read and written in place). When
 *       DIR/parport0.log exists, every register write adds a line to it. When
 *       DIR/parport0.ppdev exists, its control pins cannot be read, as on a real
 *       port reached through ppdev alone (see GxPortReadControlPins).
 *   GLIMMERAX_SYSTEM_ROOT=DIR  /sys, /proc, /dev, /etc and /lib are looked up
 *       under DIR instead of "/" (tests point it at a temporary tree).
 *
 * Threads: the host's main thread (every module call runs there).
 */
#ifndef GX_PORTS_H
#define GX_PORTS_H

#include <stdint.h>

#include "gx_platform.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One parallel port as detection finds it; RangeLength 0 = no I/O range known. */
typedef struct {
    char Name[80];
    uint64_t BaseAddress;
    uint32_t RangeLength;
    TGxBool InterruptKnown;
    uint32_t Interrupt;
    TGxBool DmaKnown;
    uint32_t DmaChannel;
} TGxDetectedPort;

/* Clears ports[0..count-1] and fills the entries of LPT1..LPTcount that exist
 * (entry n - 1 for LPTn); answers whether any port was found. */
GX_PLATFORM_API TGxBool GxDetectParallelPorts(TGxDetectedPort *ports, int32_t count);

/*
 * A connection to the port driver. Each module library keeps one; the ports it
 * claims are shared by every connection of the process (a second claim of the
 * same port would wait for the first forever).
 *
 * Open answers null when no port can be reached, with the reason (naming the
 * device and the missing permission) written into message.
 */
typedef struct TGxPortDriver TGxPortDriver;
GX_PLATFORM_API TGxPortDriver *GxPortDriverOpen(char *message, int32_t maxLen);
GX_PLATFORM_API void GxPortDriverClose(TGxPortDriver *driver);
/* One register byte at a 16-bit I/O address; a failed read answers 0 and a
 * failed write is dropped (the first failure of a port is reported). */
GX_PLATFORM_API uint8_t GxPortRead(TGxPortDriver *driver, uint16_t address);
GX_PLATFORM_API void GxPortWrite(TGxPortDriver *driver, uint16_t address, uint8_t value);

/* The control lines' pins as they are now, at the control register's address.
 * ppdev's read of the control register only gives back the value last
 * written, so the pins are read from the port's registers directly (ioperm, or
 * iopl above 0x3FF), which needs the port's base address and the
 * CAP_SYS_RAWIO capability. Answers false when they cannot be read on this
 * port; the reason is reported once per port. */
GX_PLATFORM_API TGxBool GxPortReadControlPins(TGxPortDriver *driver, uint16_t address, uint8_t *value);

/* State of the kernel port driver as the driver page shows it. */
enum {
    GX_DRIVER_STOPPED = 1,
    GX_DRIVER_RUNNING = 4,
    GX_DRIVER_NOT_INSTALLED = 1060, /* LastError: the boot-time list names no driver */
    GX_DRIVER_FILE_MISSING = 2      /* LastError: the kernel has no ppdev module */
};
typedef struct {
    int32_t State;     /* GX_DRIVER_RUNNING while ppdev is loaded, else GX_DRIVER_STOPPED */
    int32_t LastError; /* 0, GX_DRIVER_NOT_INSTALLED or GX_DRIVER_FILE_MISSING */
    char Path[512];    /* the kernel module file; "" with an error */
} TGxPortDriverStatus;

/* Queries the driver under root ("" or null = GLIMMERAX_SYSTEM_ROOT, else "/"). */
GX_PLATFORM_API void GxPortDriverQuery(const char *root, TGxPortDriverStatus *status);

#ifdef __cplusplus
}
#endif

#endif
