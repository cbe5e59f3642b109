// Button: the module's state, shared by the exports and the Qt side.
#pragma once

#include <string>

#include "gx_module_class.h"
#include "key_binding.h"

struct PushkeyFace;     // the face on the module panel
struct PushkeySettings; // the settings panel while it is shown

struct TDetails : gx::TModuleBase {
    explicit TDetails(void *hostWindow);
    ~TDetails() override;
    bool Action(const gx::TActionCall &call) override;
    void Show(void *parentWindow) override;
    void Hide() override;
    void Open(const char *settingsText) override;
    std::string Save() override;
    void Keyboard(int32_t virtualKey, int32_t keyData) override;

    bool pressed = false;
    TKeyBinding binding;
    PushkeyFace *face = nullptr;
    PushkeySettings *settings = nullptr;
};

// Sets pressed and shows it on the face.
void SetPressed(TDetails *d, bool pressed);

// Qt side (pushkey_panel.cpp).
void BuildPushkeyFace(TDetails *d, void *hostWindow);
void FreePushkeyFace(TDetails *d);
void ShowPushkeyState(TDetails *d);
void ShowPushkeyBinding(TDetails *d);
void ShowPushkeySettings(TDetails *d, void *parentWindow);
void HidePushkeySettings(TDetails *d);
