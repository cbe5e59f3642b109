// Display: the module's state, shared by the exports and the text on the
// module's panel.
#pragma once

#include <cstdint>

#include "gx_module_class.h"

struct ReadoutView; // the static text on the module's panel

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    uint16_t shown = 0; // the mean whose tenth the text shows ("0" at start)
    ReadoutView *view = nullptr;
};

// Places the text on the module's panel (a QWidget*); nothing without a panel.
void CreateReadoutView(TDetails *d, void *hostWindow);
void FreeReadoutView(TDetails *d);
// Shows text in place of what the panel shows.
void SetReadoutText(TDetails *d, const char *text);
