// MiniSpectrum: state shared by the exports and the graph on the module's panel.
#pragma once

#include <cstdint>

#include "spectrum_picture.h"

struct SmallbarsView; // the graph on the module's panel

constexpr int kSmallbarsWidth = 128;
constexpr int kSmallbarsHeight = 64;

struct TDetails {
    uint16_t marker = 0;        // mean of the marker input; 0 = no line
    TValueBlock spectrum{};     // the last spectrum
    gx::SpectrumPicture picture{kSmallbarsWidth, kSmallbarsHeight};
    SmallbarsView *view = nullptr;
};

// Places the graph on the module's panel (a QWidget*); nothing without a panel.
void CreateSmallbarsView(TDetails *d, void *hostWindow);
void FreeSmallbarsView(TDetails *d);
// Asks for a repaint from d's picture.
void RepaintSmallbarsView(TDetails *d);
