// Switch: the module's state, shared by the exports and the group number
// controls of its settings panel.
#pragma once

#include <cstdint>
#include <string>

#include "gx_module_class.h"
#include "key_binding.h"
#include "key_controls.h"
#include "manual_override.h"

struct TDetails : gx::TModuleBase {
    explicit TDetails(void *hostWindow);
    ~TDetails() override;
    bool Action(const gx::TActionCall &call) override;
    void Show(void *parentWindow) override;
    void Hide() override;
    void Open(const char *settingsText) override;
    std::string Save() override;
    void OpenScene(const char *sceneText, int32_t fadeMs) override;
    std::string SaveScene() override;
    void Keyboard(int32_t virtualKey, int32_t keyData) override;

    // Sets the switch; turning it on turns off every other Switch of its group in
    // the process.
    void SetOn(bool value);

    bool on = false;
    int32_t group = 0; // 0 = no group
    TKeyBinding binding;
    gx::TManualOverride manualOverride; // scenes leave the switch alone
    gx::TKeyFace face;
    gx::TTriggerSettings settings;
};

// The label and spin box of the group number in the settings panel's group box
// (a QGroupBox*); the spin box sets the group at once (Qt side).
void AddGroupControls(TDetails *d, void *box);
