// A parallel-port library's one connection to the port driver, shared by all its
// instances: opened by the first create that finds it closed, closed when the
// last instance goes. Each library compiles its own copy.
#pragma once

#include <cstdint>

#include "unitportdetect.h"

class TSmallPortLink {
public:
    // The library's link and its table DetectedPorts.
    static TSmallPortLink &Library();

    // create: runs the port detection, counts the instance and opens the driver
    // unless it is open (the reason of a failure is reported). Answers whether
    // the driver is open.
    bool Attach();
    // The module's title: its name, or the request to install the driver.
    static const char *Title(bool open, const char *name)
    {
        return open ? name : "Please install SmallPort driver";
    }
    // destroy: the last instance closes the driver.
    void Detach();

    bool IsOpen() const { return driver_ != nullptr; }
    uint8_t Read(uint16_t address) const { return GxPortRead(driver_, address); }
    // The control lines' pins as they are; false when this port cannot say.
    bool ReadControlPins(uint16_t address, uint8_t &value) const
    {
        return GxPortReadControlPins(driver_, address, &value) != 0;
    }
    void Write(uint16_t address, uint8_t value) const { GxPortWrite(driver_, address, value); }

    TDetectedPort DetectedPorts[kParallelPortCount] = {};

private:
    TGxPortDriver *driver_ = nullptr;
    int instances_ = 0;
};
