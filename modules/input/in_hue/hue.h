// Color: the module's state, shared by the exports and the colour field on the panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"
#include "panelinput_fade.h"

struct ColorPanel; // the colour field

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    // Red in bits 0..7, green 8..15, blue 16..23.
    uint32_t colour = 0;
    gx::SceneFade fade[3]; // red, green, blue
    ColorPanel *panel = nullptr;
};

// Channel c (1 red, 2 green, 3 blue) as a value: its byte x 20 (0..5100).
inline uint16_t ChannelValue(uint32_t colour, int c)
{
    return static_cast<uint16_t>(((colour >> (8 * (c - 1))) & 0xFFu) * 20u);
}

// Stores value div 20 into channel c's byte, leaving the other two.
inline uint32_t WithChannel(uint32_t colour, int c, uint16_t value)
{
    const unsigned shift = 8u * static_cast<unsigned>(c - 1);
    const uint32_t byte = static_cast<uint32_t>(value / 20u) & 0xFFu;
    return (colour & ~(0xFFu << shift)) | (byte << shift);
}

void CreateColorPanel(TDetails *d, void *hostWindow);
void FreeColorPanel(TDetails *d);
// The field shows the colour; repaints only when it changed.
void ShowColour(TDetails *d);
