// Spectrum: the module's state, shared by the exports and the graph in the
// settings panel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gx_module_class.h"
#include "panel_view.h"
#include "spectrum_picture.h"

struct BarsPanel; // the settings panel while it is shown

constexpr int kBarsWidth = 712;
constexpr int kBarsHeight = 152;
constexpr int kBarsMarkers = 3;

// 0 the whole spectrum, 1 its left part, 2 its right part, one position per column.
enum BarsMode : uint8_t { bmWhole = 0, bmLeft = 1, bmRight = 2 };

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint8_t mode = bmWhole;
    std::array<uint16_t, kBarsMarkers> markers{}; // red, blue, yellow; 0 = no line
    TValueBlock spectrum{};                        // the last spectrum
    gx::SpectrumPicture picture{kBarsWidth, kBarsHeight};
    gx::TPanelView graph; // 712 by 152 at 8, 16 of the settings panel, while it is shown
    BarsPanel *panel = nullptr;
};

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowBarsPanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideBarsPanel(TDetails *d);
// Sets the arrow buttons from d's mode.
void SyncBarsButtons(TDetails *d);
