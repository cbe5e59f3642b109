// Meter: state shared by the exports and the bar on the module's panel.
#pragma once

#include <cstdint>

struct GaugeView; // the bar on the module's panel

constexpr int kGaugeRows = 103;

struct TDetails {
    uint16_t level = 0; // the last mean
    int barRows = 0;    // green rows the bar shows
    GaugeView *view = nullptr;
};

// Places the bar on the module's panel (a QWidget*); nothing without a panel.
void CreateGaugeView(TDetails *d, void *hostWindow);
void FreeGaugeView(TDetails *d);
// Asks for a repaint from d's state.
void RepaintGaugeView(TDetails *d);
