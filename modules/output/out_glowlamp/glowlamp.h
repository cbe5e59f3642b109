// RGBLight: state shared by the exports and the lamp on the module's panel.
#pragma once

#include <cstdint>

struct GlowlampView; // the lamp on the module's panel

struct TDetails {
    uint32_t colour = 0; // 0x00BBGGRR, black at start
    GlowlampView *view = nullptr;
};

// Places the lamp on the module's panel (a QWidget*); nothing without a panel.
void CreateGlowlampView(TDetails *d, void *hostWindow);
void FreeGlowlampView(TDetails *d);
// Asks for a repaint from d's colour.
void RepaintGlowlampView(TDetails *d);
