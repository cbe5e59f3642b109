// Switch: the module's state, shared by the exports and the group number
// controls of its settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"
#include "key_binding.h"
#include "key_controls.h"

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    bool on = false;
    int32_t group = 0; // 0 = no group
    TKeyBinding binding;
    gx::TTriggerSettings settings;
};

// The label and spin box of the group number in the settings panel's group box
// (a QGroupBox*); the spin box sets the group at once (Qt side).
void AddGroupControls(TDetails *d, void *box);
