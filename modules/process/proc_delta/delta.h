// Differentiate: the module's state, shared by the exports and the settings panel.
#pragma once

#include <cstdint>
#include <vector>
#include <string>

#include "gx_module_class.h"

namespace gx::panel {
struct TSettingsBox;
}

constexpr int32_t kMinDepth = 1;
constexpr int32_t kMaxDepth = 20;

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    int32_t depth = 1;
    // The last `depth` arriving blocks as a ring: history[oldest] is the oldest,
    // the one before it (cyclically) the newest.
    std::vector<TValueBlock> history = std::vector<TValueBlock>(1, TValueBlock{});
    int32_t oldest = 0;
    // Scratch of action, kept here so that a pass allocates nothing.
    TValueBlock rises = {};
    gx::panel::TSettingsBox *panel = nullptr;
};

// Sets the depth (brought into 1..20) and starts a cleared history of that depth.
void SetDepth(TDetails *d, int32_t depth);

// Builds the settings panel as a child of parentWindow (a QWidget*).
void ShowDifferentiatePanel(TDetails *d, void *parentWindow);
// Frees the settings panel if it is shown.
void HideDifferentiatePanel(TDetails *d);
