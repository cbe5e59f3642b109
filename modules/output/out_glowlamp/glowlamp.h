// RGBLight: the module's state, shared by the exports and the lamp on the
// module's panel.
#pragma once

#include <cstdint>

#include "gx_module_class.h"
#include "panel_view.h"

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint32_t colour = 0; // 0x00BBGGRR, black at start
    gx::TPanelView view; // the lamp: 56 by 56 at 13, 34
};

// The lamp: a circle in colour filling the box (Qt side).
void PaintGlowlamp(QPainter &p, uint32_t colour);
