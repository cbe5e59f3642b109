/*
 * Wraps the port detection and converts port numbers to table entries and to and from settings
 * text; numbers start at 1 with 0 for none, while table entries start at 0.
 */
#include "unitportdetect.h"

#include <cstdio>

#include "gx_common.h"

bool DetectPorts(TDetectedPort (&ports)[kParallelPortCount])
{
    return GxDetectParallelPorts(ports, kParallelPortCount) != 0;
}

const TDetectedPort *UsablePort(const TDetectedPort (&ports)[kParallelPortCount], int32_t portNumber)
{
    if (portNumber < 1 || portNumber > kParallelPortCount)
        return nullptr;
    const TDetectedPort &port = ports[portNumber - 1];
    return port.RangeLength >= 3 ? &port : nullptr;
}

std::string PortListText(const TDetectedPort &port)
{
    char address[32];
    std::snprintf(address, sizeof address, " at 0x%03llX", static_cast<unsigned long long>(port.BaseAddress));
    return std::string(port.Name) + address;
}

int32_t PortNumberField(const char *settingsText, int field)
{
    std::string list = settingsText ? settingsText : "";
    std::string item;
    // Each pass takes one item off the front of list, and the last one taken is parsed. With ",3",
    // field 1 is empty and gives 0, field 2 gives 3.
    for (int k = 1; k <= field; ++k)
        item = NextItem(list, ',');
    int32_t n = 0;
    return ParseDecimal(item, n) ? n : 0;
}

std::string PortNumberText(int32_t portNumber)
{
    char text[16];
    std::snprintf(text, sizeof text, ",%d", static_cast<int>(portNumber));
    return text;
}
