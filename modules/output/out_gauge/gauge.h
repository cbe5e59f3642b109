// Meter: the module's state, shared by the exports and the bar on the module's
// panel.
#pragma once

#include <cstdint>

#include "gx_module_class.h"
#include "panel_view.h"

constexpr int kGaugeRows = 103;

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint16_t level = 0;  // the last mean
    int barRows = 0;     // green rows the bar shows
    gx::TPanelView view; // the bar: 16 by 103 at 16, 32
};

// The bar: green from the bottom up barRows rows, button face above (Qt side).
void PaintGauge(QPainter &p, const QWidget &box, int barRows);
