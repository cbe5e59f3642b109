// What the visual output modules show, worked out from block means without any
// drawing: colour levels, meter bars, display texts and colour values.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "glimmerax_module.h"
#include "gx_module_support.h"

namespace gx {

// Colours are stored as 0x00BBGGRR values (red in the low byte).
inline uint32_t ColourValue(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}
inline uint8_t ColourComponent(uint32_t colour, int component) // 0 red, 1 green, 2 blue
{
    return static_cast<uint8_t>(colour >> (8 * component));
}
inline uint32_t WithComponent(uint32_t colour, int component, uint8_t level)
{
    const int shift = 8 * component;
    return (colour & ~(0xFFu << shift)) | static_cast<uint32_t>(level) << shift;
}

// A mean as a colour level 0..255, rounded half to even; means above full scale
// give 255.
inline uint8_t ColourLevel(uint16_t mean)
{
    const double level = std::nearbyint(mean / static_cast<double>(GX_VALUE_MAX) * 255.0);
    return static_cast<uint8_t>(level > 255.0 ? 255.0 : level);
}

// Rows of a bar `height` rows tall showing level, rounded half to even, at most
// the whole bar.
inline int BarRows(uint16_t level, int height)
{
    const double rows = std::nearbyint(level / static_cast<double>(GX_VALUE_MAX) * height);
    return rows > height ? height : static_cast<int>(rows);
}

// A lamp's colour after a block for one of its components (0 red, 1 green,
// 2 blue; other numbers change none) arrived with mean: that component takes
// the block's level, and every component whose input is not wired (field
// firstField + component of the connection list) becomes 0.
inline uint32_t LampColour(uint32_t current, int component, uint16_t mean, const char *inputConnections,
                           int firstField)
{
    uint32_t colour = current;
    if (component >= 0 && component < 3)
        colour = WithComponent(colour, component, ColourLevel(mean));
    for (int c = 0; c < 3; ++c)
        if (!PortWired(inputConnections, firstField + c))
            colour = WithComponent(colour, c, 0);
    return colour;
}

// mean / 10 in the shortest general form ("123.4", "256", "0") into text, which
// holds at least 8 characters.
inline void DisplayText(uint16_t mean, char *text, std::size_t size)
{
    if (mean % 10 == 0)
        std::snprintf(text, size, "%u", static_cast<unsigned>(mean / 10));
    else
        std::snprintf(text, size, "%u.%u", static_cast<unsigned>(mean / 10), static_cast<unsigned>(mean % 10));
}

} // namespace gx
