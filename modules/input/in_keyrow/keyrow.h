// MultiButton: the module's state, shared by the exports and the Qt side.
#pragma once

#include <array>
#include <string>

#include "gx_module_class.h"
#include "key_binding.h"
#include "key_controls.h"

constexpr int kButtons = 8;

struct KeyrowFace; // the row of faces

struct TDetails : gx::TModuleBase {
    using TModuleBase::TModuleBase;

    std::array<bool, kButtons> on{};             // button k is Values index k - 1
    std::array<TKeyBinding, kButtons> bindings{};
    bool switches = false;  // act as switches instead of push buttons
    bool exclusive = false; // turning one on turns the others of this module off
    KeyrowFace *face = nullptr;
    gx::TTriggerSettings settings;
};

// Sets button k (0-based); with exclusive set, turning one on turns the others off.
void SetButton(TDetails *d, int k, bool on);
// A press of button k (mouse or key): toggles it as a switch, else holds it down.
void PressButton(TDetails *d, int k);

// Qt side (keyrow_panel.cpp).
void BuildKeyrowFace(TDetails *d, void *hostWindow);
void FreeKeyrowFace(TDetails *d);
void ShowKeyrowState(TDetails *d, int k);
void ShowKeyrowBinding(TDetails *d, int k);
// The settings panel: the binding controls, the list of buttons whose binding
// they edit, "Act as switches" and "Mutually exclusive".
void ShowKeyrowSettings(TDetails *d, void *parentWindow);
