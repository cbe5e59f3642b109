// MultiRGBLight: state shared by the exports and the lamps on the module's panel.
#pragma once

#include <array>
#include <cstdint>

struct GlowlampsView; // the row of lamps on the module's panel

constexpr int kLampCount = 8;

struct TDetails {
    std::array<uint32_t, kLampCount> colours{}; // 0x00BBGGRR, black at start
    char *inputNames = nullptr;
    GlowlampsView *view = nullptr;
};

// Places the lamps on the module's panel (a QWidget*); nothing without a panel.
void CreateGlowlampsView(TDetails *d, void *hostWindow);
void FreeGlowlampsView(TDetails *d);
// Asks for a repaint of lamp (0-based) alone.
void RepaintLamp(TDetails *d, int lamp);
