// Button: state shared by the exports and the Qt side.
#pragma once

#include "key_binding.h"

struct PushkeyFace;     // the face on the module panel
struct PushkeySettings; // the settings panel while it is shown

struct TDetails {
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
