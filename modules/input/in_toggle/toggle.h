// Switch: the module's state, shared by the exports and the Qt side.
#pragma once

#include <cstdint>

#include <string>

#include "gx_module_class.h"
#include "key_binding.h"
#include "manual_override.h"

struct ToggleFace;     // the face on the module panel
struct ToggleSettings; // the settings panel while it is shown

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

    bool on = false;
    int32_t group = 0; // 0 = no group
    TKeyBinding binding;
    gx::TManualOverride manualOverride; // scenes leave the switch alone
    ToggleFace *face = nullptr;
    ToggleSettings *settings = nullptr;
};

// Sets the switch; turning it on turns off every other Switch of its group in
// the process.
void SetSwitchOn(TDetails *d, bool on);

// Qt side (toggle_panel.cpp).
void BuildToggleFace(TDetails *d, void *hostWindow);
void FreeToggleFace(TDetails *d);
void ShowToggleState(TDetails *d);
void ShowToggleBinding(TDetails *d);
void ShowToggleSettings(TDetails *d, void *parentWindow);
void HideToggleSettings(TDetails *d);
