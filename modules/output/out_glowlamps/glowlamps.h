// MultiRGBLight: the module's state, shared by the exports and the lamps on the
// module's panel.
#pragma once

#include <array>
#include <cstdint>

#include "gx_module_class.h"
#include "panel_view.h"

constexpr int kLampCount = 8;
constexpr int kLampSize = 56;
constexpr int kLampPitch = 72;

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    std::array<uint32_t, kLampCount> colours{}; // 0x00BBGGRR, black at start
    gx::TPanelView view; // the row of lamps: 560 by 56 at 13, 34
};

// Lamp j (0-based) is a circle over x = 72 j to 72 j + 56.
inline gx::TBoxPlace LampPlace(int lamp)
{
    return {kLampPitch * lamp, 0, kLampSize, kLampSize};
}

// The lamps that meet dirty (Qt side).
void PaintGlowlamps(QPainter &p, const QRect &dirty, const TDetails &d);
