// MiniSpectrum: the module's state, shared by the exports and the graph on the
// module's panel.
#pragma once

#include <cstdint>

#include "gx_module_class.h"
#include "panel_view.h"
#include "spectrum_picture.h"

constexpr int kSmallbarsWidth = 128;
constexpr int kSmallbarsHeight = 64;

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint16_t marker = 0;    // mean of the marker input; 0 = no line
    TValueBlock spectrum{}; // the last spectrum
    gx::SpectrumPicture picture{kSmallbarsWidth, kSmallbarsHeight};
    gx::TPanelView view; // the graph: 128 by 64 at 2, 32
};
