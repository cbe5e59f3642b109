// MultiButton: state shared by the exports and the Qt side.
#pragma once

#include <array>

#include "key_binding.h"

constexpr int kButtons = 8;

struct KeyrowFace;     // the row of faces and the override marker
struct KeyrowSettings; // the settings panel while it is shown

struct TDetails {
    std::array<bool, kButtons> on{};             // button k is Values index k - 1
    std::array<TKeyBinding, kButtons> bindings{};
    bool switches = false;  // act as switches instead of push buttons
    bool exclusive = false; // turning one on turns the others of this module off
    bool manualOverride = false;
    KeyrowFace *face = nullptr;
    KeyrowSettings *settings = nullptr;
};

// Sets button k (0-based); with exclusive set, turning one on turns the others off.
void SetButton(TDetails *d, int k, bool on);
// A press of button k (mouse or key): toggles it as a switch, else holds it down.
void PressButton(TDetails *d, int k);
void ToggleOverride(TDetails *d);

// Qt side (keyrow_panel.cpp).
void BuildKeyrowFace(TDetails *d, void *hostWindow);
void FreeKeyrowFace(TDetails *d);
void ShowKeyrowState(TDetails *d, int k);
void ShowKeyrowBinding(TDetails *d, int k);
void ShowKeyrowOverride(TDetails *d);
void ShowKeyrowSettings(TDetails *d, void *parentWindow);
void HideKeyrowSettings(TDetails *d);
